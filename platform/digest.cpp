#include "platform/digest.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace k3 {
namespace {

const uint8_t* bytesOf(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// The value of each character as a hexadecimal digit, -1 for a character that is none; looked
// up rather than compared, since every call is read through here twice.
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

int hexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

}  // namespace

std::string md5Hex(std::string_view bytes) {
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, bytes.size(), bytesOf(bytes));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&context, MD5_DIGEST_SIZE, digest);
    return toHex(std::string_view(reinterpret_cast<const char*>(digest), MD5_DIGEST_SIZE));
}

std::string rc4(std::string_view key, std::string_view data) {
    return key.empty() ? std::string(data) : Rc4Key(key).apply(data);
}

Rc4Key::Rc4Key(std::string_view key) {
    // The key schedule reads only the first 256 key bytes, so a longer key is cut there.
    arcfour_set_key(&m_schedule, std::min<std::size_t>(key.size(), ARCFOUR_MAX_KEY_SIZE), bytesOf(key));
}

std::string Rc4Key::apply(std::string_view data) const {
    arcfour_ctx context = m_schedule;
    std::string output(data.size(), '\0');
    arcfour_crypt(&context, data.size(), reinterpret_cast<uint8_t*>(output.data()), bytesOf(data));
    return output;
}

std::string toHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex(bytes.size() * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        hex[2 * i] = digits[b >> 4];
        hex[2 * i + 1] = digits[b & 0x0F];
    }
    return hex;
}

std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexValue(hex[2 * i]);
        const int low = hexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    return bytes;
}

}  // namespace k3
