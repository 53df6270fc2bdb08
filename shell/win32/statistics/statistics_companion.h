// What the Win32 main window gains beside the plan box: the statistics window, the tray icon and
// the notices, fed from the program's state and the draw cycle.
#pragma once

#include "shell/core/statistics_feed.h"
#include "shell/win32/statistics/statistics_window.h"
#include "shell/win32/statistics/tray_notices.h"

#include <windows.h>

#include <memory>

namespace k3 {
class AppState;
}

namespace k3::win32 {

class StatisticsCompanion final : public StatisticsFeed {
public:
    // mainWindow owns the statistics window and is brought back when the tray asks for it; icon
    // is the tray's (the program's own icon).
    StatisticsCompanion(AppState& state, HWND mainWindow, HICON icon);
    ~StatisticsCompanion() override;
    StatisticsCompanion(const StatisticsCompanion&) = delete;
    StatisticsCompanion& operator=(const StatisticsCompanion&) = delete;

    // After the start-up: the tray shows the newest draw.
    void start();
    // Opens the statistics window (made on first use) and takes its figures.
    void openStatistics();
    // A new draw reached the labels, the plan and the history.
    void onNewDraw(const DrawRecord& draw);
    // The main window closes: so do the statistics window and the tray icon.
    void close();

    // Null until the window was first opened.
    StatisticsWindow* statisticsWindow() const { return m_window.get(); }
    TrayNotices& tray() { return m_tray; }

    StatisticsInputs inputs() const override;
    DrawFetcher fetcher() const override;

private:
    AppState& m_state;
    HWND m_mainWindow;
    TrayNotices m_tray;
    std::unique_ptr<StatisticsWindow> m_window;
};

}  // namespace k3::win32
