// Starting a program with CreateProcess: the arguments are quoted so that the program's own
// reading of its command line gives each back exactly as given.
#include "updater/process_starter.h"

#include "platform/utf16_text.h"

#include <windows.h>

namespace k3 {
namespace {

// The rules of CommandLineToArgvW and the C runtime: backslashes are literal except before a
// quote, where they and the quote are escaped.
std::wstring quotedArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

}  // namespace

std::optional<int> SystemProcessStarter::startDetached(const std::string& program,
                                                       const std::vector<std::string>& arguments) {
    const std::wstring programPath = utf8ToUtf16(program);
    std::wstring commandLine = quotedArgument(programPath);
    for (const std::string& argument : arguments) {
        commandLine += L' ';
        commandLine += quotedArgument(utf8ToUtf16(argument));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(programPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process)) {
        return std::nullopt;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(process.dwProcessId);
}

}  // namespace k3
