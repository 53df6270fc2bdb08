// The self-update's file operations on Windows, with wide-character paths so that a program
// folder named in Chinese works whatever the system's code page.
#include "updater/updater_files.h"

#include "platform/utf16_text.h"

#include <windows.h>

namespace k3 {

bool DiskUpdaterFiles::exists(const std::string& path) {
    return ::GetFileAttributesW(utf8ToUtf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool DiskUpdaterFiles::remove(const std::string& path) { return ::DeleteFileW(utf8ToUtf16(path).c_str()) != 0; }

bool DiskUpdaterFiles::writeExecutable(const std::string& path, std::string_view bytes) {
    const std::wstring widePath = utf8ToUtf16(path);
    // CREATE_NEW: never write through a file that appeared in the meantime.
    const HANDLE file = ::CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool written = true;
    while (written && !bytes.empty()) {
        DWORD done = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        written = ::WriteFile(file, bytes.data(), chunk, &done, nullptr) && done > 0;
        bytes.remove_prefix(done);
    }
    const bool closed = ::CloseHandle(file) != 0;
    if (!(written && closed)) {
        ::DeleteFileW(widePath.c_str());
        return false;
    }
    return true;
}

}  // namespace k3
