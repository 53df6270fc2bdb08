/*
 * Checks three decoders of percent escapes and the encoder whose output they read. percentDecode
 * refuses, with an empty optional, any "%" not followed by two hex digits.
 * percentDecodeKeepingMalformed leaves such a "%" as written and decodes the rest. formDecode is
 * as strict as percentDecode and also reads "+" as a space. urlEscape leaves unreserved ASCII and
 * writes every other byte as "%" and two upper-case digits.
 */
#include "platform/percent_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace k3 {
namespace {

struct DecodeCase {
    std::string escaped;
    std::optional<std::string> strict;  // percentDecode
    std::string keepingMalformed;       // percentDecodeKeepingMalformed
    std::optional<std::string> form;    // formDecode
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << '"' << c.escaped << '"'; }

class PercentDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecoding, EachReaderTreatsEscapesAndPlusAsNamed) {
    EXPECT_EQ(percentDecode(GetParam().escaped), GetParam().strict);
    EXPECT_EQ(percentDecodeKeepingMalformed(GetParam().escaped), GetParam().keepingMalformed);
    EXPECT_EQ(formDecode(GetParam().escaped), GetParam().form);
}

// Decoding runs once, so "%2525" ends as "%25". In "%%41" the first "%" is followed by "%4", not
// two digits, so the keeping decoder leaves it and still turns "%41" into "A". A "%" at the end,
// as in "a%41%", is kept the same way. A space or "+" after "%" is never read as a digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentDecoding,
    testing::Values(DecodeCase{"", "", "", ""}, DecodeCase{"plain", "plain", "plain", "plain"},
                    // upper- and lower-case hex digits, and bytes that are not ASCII
                    DecodeCase{"%E5%BC%80", "开", "开", "开"}, DecodeCase{"%e5%bc%80", "开", "开", "开"},
                    DecodeCase{"%eF%Bf", "\xEF\xBF", "\xEF\xBF", "\xEF\xBF"},
                    DecodeCase{"%00x", std::string("\0x", 2), std::string("\0x", 2), std::string("\0x", 2)},
                    DecodeCase{"开", "开", "开", "开"},
                    // "+" is a space only in a form; an escaped "+" is a "+" everywhere
                    DecodeCase{"a+b", "a+b", "a+b", "a b"}, DecodeCase{"a%2Bb", "a+b", "a+b", "a+b"},
                    DecodeCase{"%2525", "%25", "%25", "%25"},
                    // malformed escapes: refused, or kept as written
                    DecodeCase{"%", std::nullopt, "%", std::nullopt},
                    DecodeCase{"%4", std::nullopt, "%4", std::nullopt},
                    DecodeCase{"abc%", std::nullopt, "abc%", std::nullopt},
                    DecodeCase{"%G0", std::nullopt, "%G0", std::nullopt},
                    DecodeCase{"%0G", std::nullopt, "%0G", std::nullopt},
                    DecodeCase{"% 41", std::nullopt, "% 41", std::nullopt},
                    DecodeCase{"%+1", std::nullopt, "%+1", std::nullopt},
                    DecodeCase{"%%41", std::nullopt, "%A", std::nullopt},
                    DecodeCase{"a%41%", std::nullopt, "aA%", std::nullopt}));

struct EscapeCase {
    std::string text;
    std::string escaped;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class UrlEscaping : public testing::TestWithParam<EscapeCase> {};

TEST_P(UrlEscaping, LeavesOnlyUnreservedAsciiAndEveryReaderReadsItBack) {
    // Every decoder must read the escaped text back unchanged, including formDecode, which works
    // because "+" and space are escaped.
    const std::string escaped = urlEscape(GetParam().text);
    EXPECT_EQ(escaped, GetParam().escaped);
    EXPECT_EQ(percentDecode(escaped), GetParam().text);
    EXPECT_EQ(percentDecodeKeepingMalformed(escaped), GetParam().text);
    EXPECT_EQ(formDecode(escaped), GetParam().text);
}

// Only letters, digits and "-._~" stay; "!", "*", the quote and the parentheses are escaped too,
// and so are NUL, 0x7F and 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlEscaping,
    testing::Values(EscapeCase{"", ""}, EscapeCase{"AZaz09-._~", "AZaz09-._~"},
                    EscapeCase{"% +/?#&=", "%25%20%2B%2F%3F%23%26%3D"}, EscapeCase{"!*'()", "%21%2A%27%28%29"},
                    EscapeCase{"快三", "%E5%BF%AB%E4%B8%89"}, EscapeCase{std::string("\0\x7F\xFF", 3), "%00%7F%FF"}));

TEST(UrlEscaping, EveryByteRoundTrips) {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) {
        bytes += static_cast<char>(byte);
    }
    const std::string escaped = urlEscape(bytes);
    // 66 unreserved bytes stay, the other 190 become three characters each.
    EXPECT_EQ(escaped.size(), 66u + 190u * 3u);
    // Byte 0xAB shows the digits are written in upper case.
    EXPECT_NE(escaped.find("%AB"), std::string::npos);
    EXPECT_EQ(percentDecode(escaped), bytes);
    EXPECT_EQ(percentDecodeKeepingMalformed(escaped), bytes);
}

}  // namespace
}  // namespace k3
