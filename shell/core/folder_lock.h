// An exclusive lock on a folder, held while a program of the family reads, changes and replaces
// a file in it, so that two of them writing at once do not drop each other's change. A folder
// that cannot be locked is written without the lock.
#pragma once

#include <cstdint>
#include <filesystem>

namespace k3 {

class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);  // waits for the lock
    ~FolderLock();                                             // releases it
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    std::intptr_t m_lock;  // the system's handle of the lock; -1 without one
};

}  // namespace k3
