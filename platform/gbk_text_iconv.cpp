// GBK through the C library's iconv.
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>

namespace k3 {
namespace {

std::optional<std::string> convert(std::string_view input, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // The first guess is twice the input plus 8 bytes; on E2BIG the loop below doubles the buffer.
    std::string output(input.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t done = 0;
    bool ok = true;
    // Empty input skips the loop and yields an empty string.
    while (inLeft > 0) {
        char* out = output.data() + done;
        std::size_t outLeft = output.size() - done;
        const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        // done is recomputed from outLeft, and out is recomputed from done on each pass, because a
        // resize may move the buffer.
        done = output.size() - outLeft;
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            output.resize(output.size() * 2);
            continue;
        }
        ok = false;  // EILSEQ or EINVAL: invalid or truncated input
        break;
    }
    iconv_close(cd);
    // cd is closed on every path before the result is returned.
    if (!ok) return std::nullopt;
    output.resize(done);
    return output;
}

}  // namespace

std::optional<std::string> utf8ToGbk(std::string_view utf8) {
    // Input that is not valid UTF-8 is refused before iconv sees it.
    if (!isValidUtf8(utf8)) return std::nullopt;
    return convert(utf8, "GBK", "UTF-8");
}

std::optional<std::string> gbkToUtf8(std::string_view gbk) { return convert(gbk, "UTF-8", "GBK"); }

}  // namespace k3
