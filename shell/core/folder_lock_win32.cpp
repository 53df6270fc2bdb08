// Windows locks no folder: a mutex of the session named after the folder's full path stands for
// it, so every program of the family that locks the same folder waits for the same mutex.
#include "shell/core/folder_lock.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <string>

namespace k3 {
namespace {

std::wstring mutexNameFor(const std::filesystem::path& folder) {
    std::error_code error;
    std::wstring path = std::filesystem::absolute(folder, error).lexically_normal().native();
    std::transform(path.begin(), path.end(), path.begin(), [](wchar_t c) { return std::towlower(c); });
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) {
        path.pop_back();
    }
    return L"Local\\k3-folder-" + std::to_wstring(std::hash<std::wstring>{}(path));
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) : m_lock(-1) {
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutexNameFor(folder).c_str());
    if (!mutex) {
        return;
    }
    // An abandoned mutex (its holder died) is owned all the same.
    const DWORD waited = ::WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        return;
    }
    m_lock = reinterpret_cast<std::intptr_t>(mutex);
}

FolderLock::~FolderLock() {
    if (m_lock != -1) {
        const auto mutex = reinterpret_cast<HANDLE>(m_lock);
        ::ReleaseMutex(mutex);
        ::CloseHandle(mutex);
    }
}

}  // namespace k3
