/*
 * File helpers for tests: read a regular file whole, write one with given permission bits, read
 * those bits back, and list a folder's names sorted.
 */
#include "tests/support/file_bytes.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace k3::test {

std::string fileBytes(const std::filesystem::path& path) {
    // Anything but a regular file, a missing path included, gives empty bytes rather than an
    // error.
    if (!std::filesystem::is_regular_file(path)) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // The permissions are set after writing and replace the bits the file was created with, so the
    // result does not depend on the process umask.
    std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode));
}

mode_t fileMode(const std::filesystem::path& path) {
    std::error_code missing;
    const std::filesystem::file_status status = std::filesystem::status(path, missing);
    // The error_code overload keeps a missing path from throwing; such a path reports mode 0.
    if (missing) {
        return 0;
    }
    return static_cast<mode_t>(status.permissions() & std::filesystem::perms::mask);
}

std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order, hence the sort.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace k3::test
