// The narrow arguments Windows hands main are in the ANSI code page, where Chinese names may not
// fit: the wide command line is read again and converted. The console is told that the tools
// write UTF-8, the bytes they write on Linux.
#include "tools/command_line.h"

#include "platform/utf16_text.h"

#include <windows.h>

#include <shellapi.h>

namespace k3 {

std::vector<std::string> argumentsOf(int /*argc*/, char** /*argv*/) {
    ::SetConsoleOutputCP(CP_UTF8);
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
