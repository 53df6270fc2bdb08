// The icon reports to a hidden message-only window of its own, so the main window's procedure
// needs to know nothing of the tray. When the shell restarts it announces "TaskbarCreated" and
// the icon is added again.
#include "shell/win32/statistics/tray_notices.h"

#include "platform/utf16_text.h"

#include <shellapi.h>

namespace k3::win32 {
namespace {

// The procedure is bound to this class name, so every TrayNotices window shares one registration.
const wchar_t* const kClassName = L"K3TrayNotices";
// The shell sends this message to m_window for events on the icon, with the mouse or keyboard
// message in the low word of lParam.
constexpr UINT kTrayMessage = WM_APP + 2;
// The shell knows the icon by m_window together with this id, so every add, modify and delete
// passes the same pair.
constexpr UINT kIconId = 1;
// Both command ids are nonzero because TrackPopupMenu with TPM_RETURNCMD returns 0 when the menu
// is dismissed.
constexpr UINT kStatisticsCommand = 1;
constexpr UINT kMainWindowCommand = 2;

// Copies text into a fixed field of NOTIFYICONDATAW, cut to fit.
template <std::size_t N>
void copyField(wchar_t (&field)[N], const std::wstring& text) {
    // lstrcpynW writes at most N - 1 characters and then a terminator, so a 200-character tooltip
    // in a 128-element szTip keeps its first 127 characters.
    lstrcpynW(field, text.c_str(), static_cast<int>(N));
}

}  // namespace

// The class is registered only when GetClassInfoExW does not find it, so a second TrayNotices in
// the process reuses it, and `this` goes in as the creation parameter that procedure stores at
// WM_NCCREATE.
TrayNotices::TrayNotices(HICON icon, TrayActions actions) : m_icon(icon), m_actions(std::move(actions)) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    if (!GetClassInfoExW(instance, kClassName, &windowClass)) {
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &TrayNotices::procedure;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kClassName;
        RegisterClassExW(&windowClass);
    }
    // A hidden top-level window rather than HWND_MESSAGE: only top-level windows hear the
    // shell's broadcast "TaskbarCreated".
    m_window = CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, this);
    // The same string gives the same message id in every process, which lets procedure recognise
    // the shell's broadcast by comparing with it.
    m_taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
}

TrayNotices::~TrayNotices() {
    // The icon is deleted while m_window still exists, because the shell finds the icon by that
    // handle and the id.
    hide();
    DestroyWindow(m_window);
}

// Every call fills in the icon's identity, its callback and its current tooltip, while flags tells
// the shell which fields to read. NIF_TIP alone, for example, changes only the tooltip.
NOTIFYICONDATAW TrayNotices::iconData(UINT flags) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = m_window;
    data.uID = kIconId;
    data.uFlags = flags;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = m_icon;
    copyField(data.szTip, m_toolTip);
    return data;
}

bool TrayNotices::show() {
    NOTIFYICONDATAW data = iconData(NIF_ICON | NIF_TIP | NIF_MESSAGE);
    // NIM_ADD fails where the desktop has no tray. m_shown keeps the result, and hide,
    // setNewestDraw, notify and the restart handling all depend on it.
    m_shown = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    return m_shown;
}

void TrayNotices::hide() {
    if (!m_shown) return;
    // Flags are 0 because a delete needs only the identity.
    NOTIFYICONDATAW data = iconData(0);
    Shell_NotifyIconW(NIM_DELETE, &data);
    m_shown = false;
}

void TrayNotices::setNewestDraw(const DrawRecord& draw) {
    // The tooltip is stored even without an icon, so a later show() carries it.
    m_toolTip = utf8ToUtf16(newestDrawToolTip(draw));
    if (!m_shown) return;
    NOTIFYICONDATAW data = iconData(NIF_TIP);
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

bool TrayNotices::notify(const std::vector<Notice>& notices) {
    bool shown = false;
    if (!m_shown) return shown;
    // Each notice is a separate NIM_MODIFY. The result is true if any one was accepted, so with
    // three notices where only the second fails it is still true.
    for (const Notice& notice : notices) {
        NOTIFYICONDATAW data = iconData(NIF_INFO);
        copyField(data.szInfoTitle, utf8ToUtf16(notice.title));
        copyField(data.szInfo, utf8ToUtf16(notice.text));
        data.dwInfoFlags = NIIF_INFO;
        if (Shell_NotifyIconW(NIM_MODIFY, &data)) shown = true;
    }
    return shown;
}

void TrayNotices::showMenu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kStatisticsCommand, utf8ToUtf16("统计").c_str());
    AppendMenuW(menu, MF_STRING, kMainWindowCommand, utf8ToUtf16("显示主窗口").c_str());
    POINT cursor{};
    GetCursorPos(&cursor);
    // The menu closes when the user clicks elsewhere only if its owner is in front.
    SetForegroundWindow(m_window);
    // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, and a dismissed menu
    // gives 0, so neither action runs.
    const UINT command = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_window, nullptr));
    // The menu is destroyed before an action runs, so an action that takes long or opens a window
    // never holds it.
    DestroyMenu(menu);
    if (command == kStatisticsCommand && m_actions.statistics) m_actions.statistics();
    if (command == kMainWindowCommand && m_actions.mainWindow) m_actions.mainWindow();
}

LRESULT CALLBACK TrayNotices::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message carrying lpCreateParams, the `this` given to
    // CreateWindowExW. Any message arriving earlier finds no pointer and goes to DefWindowProcW.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* tray = reinterpret_cast<TrayNotices*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!tray) return DefWindowProcW(window, message, wParam, lParam);
    if (message == kTrayMessage) {
        const UINT event = LOWORD(lParam);
        // Both the right-button release and WM_CONTEXTMENU open the menu.
        if (event == WM_RBUTTONUP || event == WM_CONTEXTMENU) tray->showMenu();
        if ((event == WM_LBUTTONUP || event == WM_LBUTTONDBLCLK) && tray->m_actions.mainWindow)
            tray->m_actions.mainWindow();
        return 0;
    }
    // The icon is added again only if it was shown before the shell restarted, and show() uses
    // NIM_ADD because the new shell holds no icons.
    if (message == tray->m_taskbarCreated && tray->m_shown) {
        tray->show();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace k3::win32
