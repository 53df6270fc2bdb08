// What the writers of a replacing file on each system share: the temporary file's name and
// folder.
#pragma once

#include <cstddef>
#include <filesystem>

namespace k3 {

// The temporary file is named prefix + this many letters and digits.
inline constexpr std::size_t kTemporaryUniqueLength = 6;

// ".<target's name>.tmp-"
std::filesystem::path::string_type temporaryPrefix(const std::filesystem::path& target);
// The folder target is in, "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& target);

}  // namespace k3
