// The temporary file beside the target, its permissions, and the flushes that make the
// replacement survive a crash of the machine as well as one of the program.
#include "platform/replacing_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace k3 {
namespace {

namespace fs = std::filesystem;

// mkostemp replaces the six X with letters and digits.
constexpr std::string_view kTemporaryMarker = ".tmp-";
constexpr std::size_t kUniqueLength = 6;

// A dot in front keeps the temporary file out of the user's sight.
std::string temporaryPrefix(const fs::path& target) {
    // Appended piece by piece: GCC 12 at -O3 takes "." + name for an overlapping copy.
    std::string prefix(".");
    prefix += target.filename().string();
    prefix += kTemporaryMarker;
    return prefix;
}

fs::path folderOf(const fs::path& target) {
    const fs::path parent = target.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

mode_t replacementMode(const fs::path& target, std::optional<mode_t> modeWhenNew) {
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) {
        return status.st_mode & 07777;
    }
    return modeWhenNew.value_or(newFileMode());
}

// After the rename the folder's entry has to reach the disk too, or a crash of the machine may
// bring back the old file.
void syncFolder(const fs::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

bool isTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kUniqueLength || !name.starts_with(prefix)) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

}  // namespace

ReplacingFile::ReplacingFile(fs::path target, std::optional<mode_t> modeWhenNew)
    : m_target(std::move(target)), m_modeWhenNew(modeWhenNew) {
    const std::string pattern =
        (folderOf(m_target) / (temporaryPrefix(m_target) + std::string(kUniqueLength, 'X'))).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // O_CLOEXEC: a program started meanwhile (the updater, a browser) must not hold the file open.
    m_descriptor = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_descriptor >= 0) {
        m_temporary = name.data();
    }
}

ReplacingFile::~ReplacingFile() { discard(); }

bool ReplacingFile::write(std::string_view bytes) {
    while (isOpen() && !m_failed && !bytes.empty()) {
        const ssize_t written = ::write(m_descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            m_failed = true;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return isOpen() && !m_failed;
}

bool ReplacingFile::commit() {
    if (!isOpen() || m_failed) {
        discard();
        return false;
    }
    const bool ready =
        ::fchmod(m_descriptor, replacementMode(m_target, m_modeWhenNew)) == 0 && ::fsync(m_descriptor) == 0;
    const bool closed = ::close(m_descriptor) == 0;
    m_descriptor = -1;
    if (!(ready && closed) || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        discard();
        return false;
    }
    m_temporary.clear();
    syncFolder(folderOf(m_target));
    return true;
}

void ReplacingFile::discard() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}

bool replaceFileContent(const fs::path& target, std::string_view bytes) {
    ReplacingFile file(target);
    return file.write(bytes) && file.commit();
}

void removeStaleTemporaries(const fs::path& target) {
    const std::string prefix = temporaryPrefix(target);
    std::error_code error;
    for (fs::directory_iterator entry(folderOf(target), error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code ignored;  // a file that cannot be looked at or removed is left
        if (isTemporaryName(entry->path().filename().string(), prefix) &&
            entry->symlink_status(ignored).type() == fs::file_type::regular) {
            fs::remove(entry->path(), ignored);
        }
    }
}

}  // namespace k3
