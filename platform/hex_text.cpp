#include "platform/hex_text.h"

#include <array>
#include <cstdint>

namespace k3 {
namespace {

// The value of each character as a hexadecimal digit, -1 for a character that is none; looked
// up rather than compared, since every cipher text is read through here twice.
constexpr std::array<int8_t, 256> kHexValues = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (int digit = 0; digit < 10; ++digit) {
        values['0' + digit] = static_cast<int8_t>(digit);
    }
    for (int letter = 0; letter < 6; ++letter) {
        values['a' + letter] = values['A' + letter] = static_cast<int8_t>(10 + letter);
    }
    return values;
}();

constexpr char kDigits[] = "0123456789ABCDEF";

}  // namespace

int hexDigitValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

void appendHexByte(std::string& text, unsigned char byte) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
}

std::string toHex(std::string_view bytes) {
    std::string hex(bytes.size() * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        hex[2 * i] = kDigits[byte >> 4];
        hex[2 * i + 1] = kDigits[byte & 0x0F];
    }
    return hex;
}

std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexDigitValue(hex[2 * i]);
        const int low = hexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    return bytes;
}

}  // namespace k3
