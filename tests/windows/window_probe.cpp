// Reads the running Win32 window's controls for the window test: "text NAME" prints a control's
// text in UTF-8 (NAME: period, plan, periods), "rows" the number of rows of the history list.
// Exit status 2 when the window or the control is not there, 3 when it does not answer.
#include "platform/utf16_text.h"
#include "shell/win32/control_ids.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

namespace {

constexpr UINT kAnswerMilliseconds = 3000;

void print(const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

int controlByName(const std::wstring& name) {
    if (name == L"period") return k3::win32::kCurrentPeriodLabel;
    if (name == L"plan") return k3::win32::kPlanBox;
    if (name == L"periods") return k3::win32::kFormulaPeriodsBox;
    return 0;
}

HWND mainControl(int id) {
    HWND window = FindWindowW(k3::win32::kMainWindowClass, nullptr);
    return window ? GetDlgItem(window, id) : nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 1;
    const std::wstring command = argv[1];
    if (command == L"rows") {
        HWND history = mainControl(k3::win32::kHistoryList);
        if (!history) return 2;
        DWORD_PTR rows = 0;
        if (!SendMessageTimeoutW(history, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, kAnswerMilliseconds, &rows)) return 3;
        print(std::to_string(rows) + "\n");
        return 0;
    }
    if (command == L"text" && argc == 3) {
        HWND control = mainControl(controlByName(argv[2]));
        if (!control) return 2;
        // A window busy elsewhere is not waited for: the test asks again.
        DWORD_PTR length = 0;
        if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerMilliseconds, &length)) return 3;
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        DWORD_PTR copied = 0;
        if (!SendMessageTimeoutW(control, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()),
                                 SMTO_ABORTIFHUNG, kAnswerMilliseconds, &copied))
            return 3;
        text.resize(static_cast<size_t>(copied));
        print(k3::utf16ToUtf8(text));
        return 0;
    }
    return 1;
}
