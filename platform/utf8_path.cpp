/*
 * Copies bytes through std::u8string so paths are built from, and read back as, UTF-8.
 */
#include "platform/utf8_path.h"

namespace k3 {

std::filesystem::path utf8Path(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8OfPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace k3
