// The hexadecimal form of bytes, as the protocol's ciphers, the digests and percent escapes
// write them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace k3 {

// Upper-case hexadecimal text of the bytes.
std::string toHex(std::string_view bytes);

// Bytes of a hexadecimal text (either case); nullopt for odd length or a non-hex character.
std::optional<std::string> fromHex(std::string_view hex);

// The value of one hexadecimal digit (either case), -1 for a character that is none.
int hexDigitValue(char c);

// The two upper-case hexadecimal digits of a byte appended to text.
void appendHexByte(std::string& text, unsigned char byte);

}  // namespace k3
