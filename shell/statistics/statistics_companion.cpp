// The statistics window reads the program's state only on the window thread; the one thing that
// runs elsewhere, the fetch of a longer history, works on its own copy of the service client.
#include "shell/statistics/statistics_companion.h"

#include "shell/core/app_state.h"
#include "shell/core/notice_settings.h"
#include "shell/core/statistics_source.h"

namespace k3 {

StatisticsCompanion::StatisticsCompanion(AppState& state, QWidget& mainWindow)
    : m_state(state), m_mainWindow(mainWindow) {
    // The tray's menu and icon lead either to the statistics window or back to the main window;
    // showNormal comes before activateWindow so that a minimised or hidden window is restored
    // first.
    connect(&m_tray, &TrayNotices::statisticsRequested, this, &StatisticsCompanion::showStatistics);
    connect(&m_tray, &TrayNotices::mainWindowRequested, this, [this] {
        m_mainWindow.showNormal();
        m_mainWindow.activateWindow();
    });
}

StatisticsCompanion::~StatisticsCompanion() = default;

void StatisticsCompanion::start() {
    m_tray.setNewestDraw(m_state.currentDraw.last);
    m_tray.show();
}

void StatisticsCompanion::showStatistics() {
    // The window is made on first use only. Its switches are set before the connection exists, so
    // loading them never calls saveSwitches.
    if (!m_window) {
        m_window = std::make_unique<StatisticsWindow>(*this);
        m_window->setNoticeSwitches(readNoticeSwitches(m_state.settings()));
        connect(m_window.get(), &StatisticsWindow::noticeSwitchesChanged, this,
                &StatisticsCompanion::saveSwitches);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // refresh runs on every opening, so the figures follow the program's current state rather than
    // the state at first use.
    m_window->refresh();
}

void StatisticsCompanion::onNewDraw(const DrawRecord& draw) {
    m_tray.setNewestDraw(draw);
    // The tooltip and notices are updated even when the statistics window was never made; a window
    // that was made hears of the draw even while it is closed.
    m_tray.notify(noticesOfDraw(m_state, draw));
    if (m_window) m_window->onNewDraw(draw);
}

void StatisticsCompanion::close() {
    if (m_window) m_window->close();
    m_tray.hide();
}

StatisticsInputs StatisticsCompanion::inputs() const { return statisticsInputs(m_state); }

// A new fetcher is built from the state on each call; HistoryFetch captures it by value into its
// worker thread.
DrawFetcher StatisticsCompanion::fetcher() const { return serviceDrawFetcher(m_state); }

void StatisticsCompanion::saveSwitches(bool newDraw, bool planSettled) {
    writeNoticeSwitches(m_state.settings(), {newDraw, planSettled});
}

}  // namespace k3
