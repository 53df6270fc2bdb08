// flock on the folder itself.
#include "shell/core/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace k3 {

FolderLock::FolderLock(const std::filesystem::path& folder)
    : m_lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (m_lock >= 0) {
        ::flock(static_cast<int>(m_lock), LOCK_EX);
    }
}

FolderLock::~FolderLock() {
    if (m_lock >= 0) {
        ::close(static_cast<int>(m_lock));  // releases the lock
    }
}

}  // namespace k3
