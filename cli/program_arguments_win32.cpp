// The narrow arguments Windows hands main are in the ANSI code page, where Chinese names may not
// fit: the wide command line is read again and converted. The tools write the bytes they write on
// Linux: standard output and error untranslated (no CR before each LF), the console told that
// they are UTF-8.
#include "cli/command_line.h"

#include "platform/utf16_text.h"

#include <windows.h>

#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace k3 {

std::vector<std::string> argumentsOf(int /*argc*/, char** /*argv*/) {
    ::SetConsoleOutputCP(CP_UTF8);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(utf16ToUtf8(wide[i]));
    }
    ::LocalFree(wide);
    return arguments;
}

}  // namespace k3
