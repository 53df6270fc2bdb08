// What the main window gains beside the plan box: the statistics window, the tray icon and the
// notices, fed from the program's state and the draw cycle.
#pragma once

#include "shell/core/statistics_feed.h"
#include "shell/statistics/statistics_window.h"
#include "shell/statistics/tray_notices.h"

#include <QObject>
#include <QWidget>

#include <memory>

namespace k3 {

class AppState;

class StatisticsCompanion final : public QObject, public StatisticsFeed {
    Q_OBJECT
public:
    // mainWindow is brought back when the tray asks for it.
    StatisticsCompanion(AppState& state, QWidget& mainWindow);
    ~StatisticsCompanion() override;

    // After the start-up: the tray shows the newest draw.
    void start();
    // Opens the statistics window (made on first use) and takes its figures.
    void showStatistics();
    // A new draw reached the labels, the plan and the history.
    void onNewDraw(const DrawRecord& draw);
    // The main window closes: so do the statistics window and the tray icon.
    void close();

    // Null until the window was first opened.
    StatisticsWindow* statisticsWindow() const { return m_window.get(); }
    TrayNotices& tray() { return m_tray; }

    // What the statistics window reads.
    StatisticsInputs inputs() const override;
    DrawFetcher fetcher() const override;

private:
    void saveSwitches(bool newDraw, bool planSettled);

    AppState& m_state;
    QWidget& m_mainWindow;
    TrayNotices m_tray;
    std::unique_ptr<StatisticsWindow> m_window;
};

}  // namespace k3
