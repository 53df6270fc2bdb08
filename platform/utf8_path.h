// Paths named in UTF-8, the program's text, on every system. Windows reads a narrow path in its
// ANSI code page, so a path is made from UTF-8 and read back as UTF-8 through char8_t.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace k3 {

std::filesystem::path utf8Path(std::string_view utf8);
std::string utf8OfPath(const std::filesystem::path& path);
// std::fopen for a path named in UTF-8 (mode "rb", "wb" ...); null with errno set on failure.
std::FILE* openUtf8File(std::string_view utf8Path, const char* mode);

}  // namespace k3
