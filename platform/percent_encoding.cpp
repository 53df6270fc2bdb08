#include "platform/percent_encoding.h"

#include "platform/hex_text.h"

namespace k3 {
namespace {

bool isUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// The byte an escape at text[at] stands for; nullopt when text[at] starts no complete escape.
std::optional<char> escapedByte(std::string_view text, size_t at) {
    if (text[at] != '%' || at + 2 >= text.size()) {
        return std::nullopt;
    }
    const int high = hexDigitValue(text[at + 1]);
    const int low = hexDigitValue(text[at + 2]);
    if (high < 0 || low < 0) {
        return std::nullopt;
    }
    return static_cast<char>(high * 16 + low);
}

// Decodes text with spaceForPlus deciding what a "+" is; a malformed "%" is kept when
// keepMalformed, else the whole text is refused.
std::optional<std::string> decode(std::string_view text, bool keepMalformed, bool spaceForPlus) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (const std::optional<char> byte = escapedByte(text, i)) {
            decoded += *byte;
            i += 2;
        } else if (text[i] == '%' && !keepMalformed) {
            return std::nullopt;
        } else {
            decoded += spaceForPlus && text[i] == '+' ? ' ' : text[i];
        }
    }
    return decoded;
}

}  // namespace

std::string urlEscape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size() * 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            appendHexByte(escaped, byte);
        }
    }
    return escaped;
}

std::optional<std::string> percentDecode(std::string_view text) {
    return decode(text, /*keepMalformed=*/false, /*spaceForPlus=*/false);
}

std::string percentDecodeKeepingMalformed(std::string_view text) {
    return *decode(text, /*keepMalformed=*/true, /*spaceForPlus=*/false);
}

std::optional<std::string> formDecode(std::string_view text) {
    return decode(text, /*keepMalformed=*/false, /*spaceForPlus=*/true);
}

}  // namespace k3
