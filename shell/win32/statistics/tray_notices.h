// The tray icon: its tooltip names the newest draw, its menu opens the statistics and the main
// window, and it shows the notices the user switched on as balloons. Where the desktop has no
// tray there is no icon and everything else works as before.
#pragma once

#include "draws/draw_record.h"
#include "stats/draw_notices.h"

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

namespace k3::win32 {

struct TrayActions {
    std::function<void()> statistics;  // "统计" in the menu
    std::function<void()> mainWindow;  // a click on the icon, or "显示主窗口"
};

class TrayNotices {
public:
    TrayNotices(HICON icon, TrayActions actions);
    // Removes the icon.
    ~TrayNotices();
    TrayNotices(const TrayNotices&) = delete;
    TrayNotices& operator=(const TrayNotices&) = delete;

    // Adds the icon; false when the desktop has no tray.
    bool show();
    void hide();
    bool hasIcon() const { return m_shown; }

    void setNewestDraw(const DrawRecord& draw);
    const std::wstring& toolTip() const { return m_toolTip; }
    // Shows each notice as a balloon; false when the tray took none of them (or there is no icon).
    bool notify(const std::vector<Notice>& notices);

    // The hidden window the tray reports to.
    HWND messageWindow() const { return m_window; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    NOTIFYICONDATAW iconData(UINT flags) const;
    void showMenu();

    HICON m_icon;
    TrayActions m_actions;
    HWND m_window = nullptr;
    UINT m_taskbarCreated = 0;
    std::wstring m_toolTip;
    bool m_shown = false;
};

}  // namespace k3::win32
