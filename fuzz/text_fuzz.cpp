// The text rules: GBK <-> UTF-8 both ways (a round trip of valid text gives the text back), the
// integer value of a text in both widths, and splitting against joining.
#include "fuzz/fuzz_input.h"
#include "platform/text.h"

#include <algorithm>
#include <limits>

using namespace k3;

namespace {

void roundTrips(std::string_view text) {
    if (isValidUtf8(text)) {
        if (const auto gbk = utf8ToGbk(text)) {
            fuzz::require(gbkToUtf8(*gbk) == text, "UTF-8 through GBK comes back");
        }
    } else {
        fuzz::require(!utf8ToGbk(text), "text that is not UTF-8 has no GBK form");
    }
    if (const auto utf8 = gbkToUtf8(text)) {
        fuzz::require(isValidUtf8(*utf8), "GBK converts to valid UTF-8");
        fuzz::require(utf8ToGbk(*utf8) == text, "GBK through UTF-8 comes back");
    }
}

void integerWidthsAgree(std::string_view text) {
    constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHigh = std::numeric_limits<int32_t>::max();
    fuzz::require(textToInt(text) == std::clamp(textToInt64(text), kLow, kHigh),
                  "the 32-bit value is the 64-bit value saturated");
}

// Overlapping separators ("|+|+|") are split left to right, so the text may or may not have
// ended in a separator that was dropped.
void splitJoins(std::string_view text, std::string_view separator) {
    const std::string joined = joinText(splitText(text, separator), separator);
    const bool whole = joined == text;
    const bool withoutTrailing =
        text.ends_with(separator) && joined == text.substr(0, text.size() - separator.size());
    fuzz::require(whole || withoutTrailing,
                  "joining the pieces gives the text, a trailing separator dropped");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    roundTrips(text);
    integerWidthsAgree(text);
    splitJoins(text, "|+|");
    splitJoins(text, "\r\n");
    return 0;
}
