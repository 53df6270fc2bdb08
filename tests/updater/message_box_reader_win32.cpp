// Reads the message box another program shows and answers it with OK, as a user would: waits
// for a dialog with the caption, writes the text of its message (UTF-8) to OUTPUT and presses OK.
//
//   message_box_reader.exe CAPTION OUTPUT SECONDS
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

#include "platform/utf16_text.h"

namespace {

constexpr int messageTextId = 0xFFFF;  // the static control a message box shows its text in

struct Search {
    const wchar_t* caption;
    HWND found = nullptr;
};

BOOL CALLBACK visit(HWND window, LPARAM context) {
    auto& search = *reinterpret_cast<Search*>(context);
    wchar_t className[16] = {};
    wchar_t caption[256] = {};
    ::GetClassNameW(window, className, 16);
    ::GetWindowTextW(window, caption, 256);
    if (std::wstring(className) == L"#32770" && std::wstring(caption) == search.caption &&
        ::GetDlgItem(window, messageTextId) != nullptr) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int main() {
    int count = 0;
    wchar_t** values = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (values == nullptr || count != 4) {
        return 2;
    }
    Search search{values[1]};
    for (int waited = 0; search.found == nullptr && waited < _wtoi(values[3]) * 10; ++waited) {
        ::EnumWindows(&visit, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) {
            ::Sleep(100);
        }
    }
    if (search.found == nullptr) {
        return 1;
    }
    wchar_t text[1024] = {};
    ::GetDlgItemTextW(search.found, messageTextId, text, 1024);
    std::FILE* output = ::_wfopen(values[2], L"wb");
    if (output == nullptr) {
        return 1;
    }
    std::fputs(k3::utf16ToUtf8(text).c_str(), output);
    std::fclose(output);
    ::PostMessageW(search.found, WM_COMMAND, IDOK, 0);
    return 0;
}
