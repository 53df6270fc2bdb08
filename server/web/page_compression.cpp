// zlib's deflate with a gzip wrapper (window bits 15 + 16); replies are small, so one call
// compresses a whole body.
#include "server/web/page_compression.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

namespace k3 {
namespace {

// Only spaces and tabs are trimmed, the whitespace HTTP allows around list items and parameters.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // std::ranges::equal also compares lengths. The cast to unsigned char keeps std::tolower's
    // argument in range for negative chars.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Whether a coding's parameters set its weight to zero ("q=0", "q=0.0", "q=0.000").
bool weightIsZero(std::string_view parameters) {
    // The parameters are split at ';' and the first q decides. ";q=0" gives an empty parameter,
    // then "q=0", so true. "q=0.5" contains '5', so false.
    for (std::size_t start = 0; start < parameters.size();) {
        const std::size_t end = std::min(parameters.find(';', start), parameters.size());
        const std::string_view parameter = trimmed(parameters.substr(start, end - start));
        if (parameter.size() >= 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
            const std::string_view value = parameter.substr(2);
            return !value.empty() && value.find_first_not_of("0.") == std::string_view::npos;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string gzipped(std::string_view bytes) {
    z_stream stream{};
    // 15 + 16 selects a 32 KiB window with a gzip header and trailer; 9 is the memory level.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("zlib refused to start a gzip stream");
    }
    // deflateBound is the largest output of a single Z_FINISH call, so one deflate call has room
    // for the whole body.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    // zlib's interface is C's: it does not write through next_in.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("zlib did not finish a gzip stream in its bound");
    }
    // A body of a few bytes grows by gzip's header and trailer, so it gets an empty result and is
    // sent as it is.
    return out.size() < bytes.size() ? out : std::string();
}

bool acceptsGzip(std::string_view acceptEncoding) {
    // gzip by name decides; "*" only when gzip is not named.
    std::optional<bool> named;
    bool star = false;
    for (std::size_t start = 0; start < acceptEncoding.size();) {
        const std::size_t end = std::min(acceptEncoding.find(',', start), acceptEncoding.size());
        const std::string_view coding = acceptEncoding.substr(start, end - start);
        // A coding without ';' gets semicolon at its end, so its parameters are empty and its
        // weight is not zero.
        const std::size_t semicolon = std::min(coding.find(';'), coding.size());
        const std::string_view name = trimmed(coding.substr(0, semicolon));
        const bool taken = !weightIsZero(coding.substr(semicolon));
        if (equalsIgnoringCase(name, "gzip")) {
            named = taken;
        } else if (name == "*") {
            star = taken;
        }
        start = end + 1;
    }
    return named.value_or(star);
}

}  // namespace k3
