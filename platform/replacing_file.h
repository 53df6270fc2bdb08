// Writes a file so that readers see either the old content or the whole new one: the bytes go
// to a temporary file beside it, which replaces the old file only once it is on the disk.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include <sys/types.h>

namespace k3 {

class ReplacingFile {
public:
    // Creates the temporary file in target's folder; isOpen() tells whether that worked.
    // modeWhenNew is given to the file when there is none to replace; without it the file gets
    // what a newly created one would (0666 less the umask).
    explicit ReplacingFile(std::filesystem::path target, std::optional<mode_t> modeWhenNew = std::nullopt);
    // A file that was never committed is removed; the target stays as it was.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    // The temporary file, open for writing, for writers that write it themselves.
    int descriptor() const { return m_descriptor; }
    bool write(std::string_view bytes);
    // Gives the file the permissions of the file it replaces, flushes it to the disk, puts it in
    // the target's place and flushes the folder. False when anything failed; the target is then
    // as it was.
    bool commit();

private:
    void discard();

    std::filesystem::path m_target;
    std::optional<mode_t> m_modeWhenNew;
    std::filesystem::path m_temporary;
    int m_descriptor = -1;
    bool m_failed = false;
};

// The whole content of a file, replaced in one step; false when anything failed (the old file
// is then unchanged).
bool replaceFileContent(const std::filesystem::path& target, std::string_view bytes);

// Removes the temporary files of target that writers killed before their commit left behind.
// Only for callers that hold a lock every writer of target takes: a running writer's temporary
// file looks the same.
void removeStaleTemporaries(const std::filesystem::path& target);

}  // namespace k3
