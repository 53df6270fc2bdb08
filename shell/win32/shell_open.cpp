// The shell picks the user's browser for the address.
#include "shell/win32/shell_open.h"

#include "platform/utf16_text.h"

#include <windows.h>
#include <shellapi.h>

namespace k3::win32 {

bool openInBrowser(std::string_view address) {
    // ShellExecuteW reports success as a value above 32.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", utf8ToUtf16(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

}  // namespace k3::win32
