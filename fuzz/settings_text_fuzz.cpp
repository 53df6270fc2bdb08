// The settings text as the family's programs leave it (GBK bytes), read, written and read again
// for one product between two other products' sections. The first byte picks the key and the
// value; then comes the product name (UTF-8) up to a line feed, then the file's own text.
#include "fuzz/fuzz_input.h"
#include "platform/text.h"
#include "shell/core/profile_text.h"

#include <optional>
#include <string>

using namespace k3;

namespace {

// 另一个计划 and 第三个计划 with their values, in GBK: one section before the fuzzed text and one
// after it.
const std::string kBefore =
    "[\xC1\xED\xD2\xBB\xB8\xF6\xBC\xC6\xBB\xAE]\r\n\xB9\xAB\xCA\xBD\xC6\xDA\xCA\xFD = 1\r\n";
const std::string kBeforeName = "\xC1\xED\xD2\xBB\xB8\xF6\xBC\xC6\xBB\xAE";
const std::string kAfter =
    "\r\n[\xB5\xDA\xC8\xFD\xB8\xF6\xBC\xC6\xBB\xAE]\r\n\xD1\xA1\xD4\xF1\xD7\xA2\xCA\xFD=17.5\r\n";
const std::string kAfterName = "\xB5\xDA\xC8\xFD\xB8\xF6\xBC\xC6\xBB\xAE";
// 公式期数 and 选择注数.
const std::string kKeys[] = {"\xB9\xAB\xCA\xBD\xC6\xDA\xCA\xFD", "\xD1\xA1\xD4\xF1\xD7\xA2\xCA\xFD"};

// A product name the file can hold: a section line keeps it whole when it has no line break, no
// other control character, no "]" and no blank at either end.
bool isStorableName(std::string_view name) {
    if (name.empty() || name.front() == ' ' || name.back() == ' ' || name == kBeforeName ||
        name == kAfterName) {
        return false;
    }
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == ']') {
            return false;
        }
    }
    return true;
}

void readsAgree(const std::string& before, const std::string& after, const std::string& section) {
    for (const std::string& key : kKeys) {
        fuzz::require(findProfileValue(before, section, key) == findProfileValue(after, section, key),
                      "another product's settings read the same after the write");
    }
}

bool hasOuterBlank(const std::string& value) {
    constexpr std::string_view kBlanks = " \t\r\n";
    return !value.empty() && (kBlanks.find(value.front()) != std::string_view::npos ||
                              kBlanks.find(value.back()) != std::string_view::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto [utf8Name, text] = fuzz::splitOnce(fuzz::asText(data + 1, size - 1), '\n');
    const std::optional<std::string> section = utf8ToGbk(utf8Name);
    if (!section || !isStorableName(*section)) {
        return 0;
    }
    const std::string& key = kKeys[data[0] % 2];
    const std::string value = std::to_string(data[0] / 2);
    const std::string file = kBefore + std::string(text) + kAfter;

    const std::optional<std::string> firstRead = findProfileValue(file, *section, key);
    const std::string written = withProfileValue(file, *section, key, value);
    fuzz::require(findProfileValue(written, *section, key) == value, "a written value reads back");
    fuzz::require(written.starts_with(kBefore), "the section before stays byte for byte");
    fuzz::require(written.find(kAfter) != std::string::npos, "the section after stays byte for byte");
    readsAgree(file, written, kBeforeName);
    readsAgree(file, written, kAfterName);
    // A value in quotes loses one pair at every read, and blanks at either end of a value survive
    // only inside quotes, so only a value without either must read the same after it is written
    // back.
    if (firstRead && firstRead->find_first_of("\"'") == std::string::npos && !hasOuterBlank(*firstRead)) {
        const std::string rewritten = withProfileValue(file, *section, key, *firstRead);
        fuzz::require(findProfileValue(rewritten, *section, key) == firstRead,
                      "writing back what was read reads the same");
    }
    fuzz::require(withProfileValue(written, *section, key, value) == written,
                  "a second write changes nothing");
    return 0;
}
