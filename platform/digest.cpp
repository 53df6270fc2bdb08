/*
 * Wraps nettle's MD5 and ARCFOUR. md5Hex hashes the bytes in one pass and writes the 16-byte
 * digest as hex. rc4 builds a key schedule on each call, while Rc4Key builds it once and copies it
 * for every apply.
 */
#include "platform/digest.h"

#include "platform/hex_text.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>

#include <algorithm>
#include <cstdint>

namespace k3 {
namespace {

const uint8_t* bytesOf(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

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
    // With an empty key the data comes back unchanged, and no schedule is built.
    return key.empty() ? std::string(data) : Rc4Key(key).apply(data);
}

Rc4Key::Rc4Key(std::string_view key) {
    // The key schedule reads only the first 256 key bytes, so a longer key is cut there.
    arcfour_set_key(&m_schedule, std::min<std::size_t>(key.size(), ARCFOUR_MAX_KEY_SIZE), bytesOf(key));
}

std::string Rc4Key::apply(std::string_view data) const {
    // arcfour_crypt advances the context it is given. Without this copy, a second apply would
    // continue the keystream and no longer match rc4().
    arcfour_ctx context = m_schedule;
    std::string output(data.size(), '\0');
    arcfour_crypt(&context, data.size(), reinterpret_cast<uint8_t*>(output.data()), bytesOf(data));
    return output;
}

}  // namespace k3
