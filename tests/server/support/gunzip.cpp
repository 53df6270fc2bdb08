/*
 * Unpacks a gzip stream with zlib, handing it the whole input at once and draining the output
 * through a 16 KiB buffer until zlib stops. Only a stream that ends exactly where the input ends
 * counts as a result.
 */
#include "tests/server/support/gunzip.h"

#include <zlib.h>

namespace k3::test {

std::optional<std::string> gunzipped(const std::string& packed) {
    z_stream stream{};
    // Window bits 15 plus 16 makes zlib expect a gzip header and trailer instead of a zlib one.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return std::nullopt;
    std::string out;
    char buffer[16384];
    // zlib's interface is C's: it does not write through next_in.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    // When the input runs out before the stream's end, inflate stops answering Z_OK, so a cut-off
    // stream ends the loop too and yields nullopt below.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    // Z_STREAM_END with input still left means bytes after the stream, so it is not one whole
    // stream either.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? std::optional<std::string>(out) : std::nullopt;
}

}  // namespace k3::test
