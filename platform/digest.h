// MD5 and RC4 over raw bytes; their callers read and write them in hexadecimal.
#pragma once

#include "platform/hex_text.h"

#include <nettle/arcfour.h>

#include <string>
#include <string_view>

namespace k3 {

// MD5 of the bytes as 32 upper-case hexadecimal characters.
std::string md5Hex(std::string_view bytes);

// RC4 keystream applied to data (encrypts and decrypts alike). An empty key gives the data back.
std::string rc4(std::string_view key, std::string_view data);

// A non-empty RC4 key whose schedule is made once, for a key that seals many texts: apply()
// gives what rc4() with the same key gives.
class Rc4Key {
public:
    explicit Rc4Key(std::string_view key);
    std::string apply(std::string_view data) const;

private:
    arcfour_ctx m_schedule;  // copied for each text
};

}  // namespace k3
