// Whole files as the tests see them: their bytes, their permission bits and the names in a
// folder.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace k3::test {

// The bytes of a regular file; empty for anything else (nothing there, a folder).
std::string fileBytes(const std::filesystem::path& path);
// Makes the file hold exactly bytes, with the permission bits mode.
void writeBytes(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644);
mode_t fileMode(const std::filesystem::path& path);
// The names in the folder, sorted.
std::vector<std::string> folderEntries(const std::filesystem::path& folder);

}  // namespace k3::test
