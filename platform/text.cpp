/*
 * Implements the shared text helpers over std::string_view, always building new strings and never
 * changing the input. textToInt and textToInt64 run one template: the text is first folded from
 * full-width forms to ASCII, then read as an optional sign and leading digits accumulated on the
 * negative side. Splitting, joining and replacing scan with find from a moving start offset. The
 * UTF-8 check combines the lead-byte length from sequenceLength with tests on the continuation
 * bytes and on the second byte.
 */
#include "platform/text.h"

#include <charconv>
#include <limits>

namespace k3 {
namespace {

// Length of the UTF-8 sequence starting with lead byte b, 0 when b cannot start one.
std::size_t sequenceLength(unsigned char b) {
    if (b < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only encode code points below 0x80, an
    // overlong form.
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    // Continuation bytes 0x80..0xBF, the overlong leads 0xC0 and 0xC1, and leads above 0xF4, which
    // would pass U+10FFFF, all give 0.
    return 0;
}

// Full-width forms U+FF01..U+FF5E are ASCII 0x21..0x7E shifted; U+3000 is the full-width space.
// Folds them to ASCII and keeps every other byte as it is.
std::string foldFullWidth(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        // i + 2 < size ensures both continuation bytes exist; 0xE3 leads U+3000..U+3FFF and 0xEF
        // leads U+F000..U+FFFF, the only three-byte ranges holding the folded characters.
        if (i + 2 < text.size() && (b0 == 0xEF || b0 == 0xE3)) {
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            const auto b2 = static_cast<unsigned char>(text[i + 2]);
            // Worked example: full-width '1' is EF BC 91, giving 0xF000 | 0xF00 | 0x11 = 0xFF11,
            // and 0xFF11 - 0xFEE0 = 0x31, ASCII '1'.
            const unsigned code = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
            if ((b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80) {
                if (code >= 0xFF01 && code <= 0xFF5E) {
                    folded.push_back(static_cast<char>(code - 0xFEE0));
                    i += 3;
                    continue;
                }
                if (code == 0x3000) {
                    folded.push_back(' ');
                    i += 3;
                    continue;
                }
            }
        }
        // Bytes that match nothing, including malformed sequences, are copied one at a time, so
        // invalid input passes through unchanged.
        folded.push_back(text[i]);
        ++i;
    }
    return folded;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

template <typename Int>
Int leadingInteger(std::string_view text) {
    // Folding first lets a full-width minus (U+FF0D becomes '-') and full-width digits count as
    // sign and digits.
    const std::string folded = foldFullWidth(text);
    std::size_t i = 0;
    while (i < folded.size() && isBlank(folded[i])) ++i;
    bool negative = false;
    if (i < folded.size() && (folded[i] == '-' || folded[i] == '+')) {
        negative = folded[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so that the minimum value fits; saturate past the limits.
    constexpr Int lowest = std::numeric_limits<Int>::min();
    Int value = 0;
    bool saturated = false;
    for (; i < folded.size() && folded[i] >= '0' && folded[i] <= '9'; ++i) {
        const Int digit = folded[i] - '0';
        // The test is value * 10 - digit < lowest, rearranged so that it cannot overflow; division
        // truncates toward zero, which makes the bound exact. For int32 with value -214748364:
        // digit 9 gives bound -214748363 and saturates, digit 8 gives bound -214748364 and yields
        // -2147483648.
        if (value < (lowest + digit) / 10) {
            saturated = true;
            break;
        }
        value = value * 10 - digit;
    }
    // Reading stops at saturation; for a positive text the negative accumulation overran, so it
    // clamps to the maximum.
    if (saturated) return negative ? lowest : std::numeric_limits<Int>::max();
    if (negative) return value;
    // A positive text whose magnitude reached the minimum, such as "2147483648" for int32, cannot
    // be negated and clamps to the maximum.
    return value == lowest ? std::numeric_limits<Int>::max() : -value;
}

}  // namespace

int32_t textToInt(std::string_view text) { return leadingInteger<int32_t>(text); }

int64_t textToInt64(std::string_view text) { return leadingInteger<int64_t>(text); }

std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    // Checked first, so an empty text gives no piece even with an empty separator.
    if (text.empty()) return pieces;
    // find of an empty separator would match at start and the offset would never advance, so the
    // whole text is one piece.
    if (separator.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            // Example: "a,b," split at "," gives "a" and "b", since start equals the size after
            // the last separator; ",a" gives "" and "a".
            if (start < text.size()) pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, found - start));
        // The search resumes after the whole separator, so matches never overlap: "aaa" split at
        // "aa" gives "" and "a".
        start = found + separator.size();
    }
}

std::string joinText(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) joined.append(separator);
        joined.append(pieces[i]);
    }
    return joined;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty from would match at every offset without advancing start.
    if (from.empty()) return std::string(text);
    std::string result;
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string_view::npos;
         found = text.find(from, start)) {
        result.append(text.substr(start, found - start));
        result.append(to);
        // Example: replaceAll("aaa", "aa", "b") gives "ba", the leftover "a" being appended after
        // the loop.
        start = found + from.size();
    }
    result.append(text.substr(start));
    return result;
}

bool containsText(std::string_view text, std::string_view needle) {
    // Checked explicitly because find of an empty needle returns 0, which would count as found.
    return !needle.empty() && text.find(needle) != std::string_view::npos;
}

bool isDecimalDigits(std::string_view text) {
    // The empty check is needed since find_first_not_of on an empty text returns npos.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string_view trimBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    // Vertical tab and form feed are not blanks here, unlike isBlank.
    if (first == std::string_view::npos) return {};
    // The view points into the caller's text, which must outlive it.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// to_chars formats as "%.13g" would in the "C" locale, whatever locale the window switched to.
std::string formatDouble(double value) {
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
    return std::string(buffer, result.ptr);
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        const std::size_t length = sequenceLength(b0);
        // A sequence cut off by the end of the text is invalid.
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        // Overlong forms, surrogates and code points past U+10FFFF can each be told from the lead
        // and second byte alone, e.g. ED A0 80 would be U+D800.
        if (length >= 3) {
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            if (b0 == 0xE0 && b1 < 0xA0) return false;  // overlong
            if (b0 == 0xED && b1 > 0x9F) return false;  // surrogates
            if (b0 == 0xF0 && b1 < 0x90) return false;  // overlong
            if (b0 == 0xF4 && b1 > 0x8F) return false;  // beyond U+10FFFF
        }
        i += length;
    }
    return true;
}

}  // namespace k3
