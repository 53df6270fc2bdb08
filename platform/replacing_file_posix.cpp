// The replacement on POSIX: mkostemp beside the target, its permissions, and the flushes that
// make the replacement survive a crash of the machine as well as one of the program.
#include "platform/replacing_file.h"

#include "platform/replacing_file_names.h"

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace k3 {
namespace {

namespace fs = std::filesystem;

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

}  // namespace

ReplacingFile::ReplacingFile(fs::path target, std::optional<mode_t> modeWhenNew)
    : m_target(std::move(target)), m_modeWhenNew(modeWhenNew) {
    const std::string pattern =
        (folderOf(m_target) / (temporaryPrefix(m_target) + std::string(kTemporaryUniqueLength, 'X'))).string();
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

}  // namespace k3
