// Window texts cross here between UTF-8 and the window system's UTF-16.
#include "shell/win32/wide_text.h"

#include "platform/utf16_text.h"

namespace k3::win32 {

void setWindowText(HWND window, std::string_view text) { SetWindowTextW(window, utf8ToUtf16(text).c_str()); }

std::string windowText(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return utf16ToUtf8(text);
}

}  // namespace k3::win32
