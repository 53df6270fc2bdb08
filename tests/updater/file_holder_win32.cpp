// Keeps a file open with no sharing for writes or deletes, as a program that occupies it would,
// until it is ended; writes "holding" to its output once the file is held.
//
//   file_holder.exe PATH
#include <windows.h>

#include <shellapi.h>

#include <cstdio>

int main() {
    int count = 0;
    wchar_t** values = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (values == nullptr || count != 2) {
        return 2;
    }
    const HANDLE file =
        ::CreateFileW(values[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    std::puts("holding");
    std::fflush(stdout);
    ::Sleep(INFINITE);
}
