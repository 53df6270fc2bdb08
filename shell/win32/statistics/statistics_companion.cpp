// Everything the companion reads of the program's state comes through shell/core, as the Qt
// window's companion reads it; only the windows differ.
#include "shell/win32/statistics/statistics_companion.h"

#include "shell/core/app_state.h"
#include "shell/core/notice_settings.h"
#include "shell/core/statistics_source.h"

namespace k3::win32 {

// The tray gets two actions that capture this, and it is a member, so it never outlives them. The
// first opens the statistics window. The second brings the main window back, restoring it when
// minimised and only showing it otherwise, then puts it in front.
StatisticsCompanion::StatisticsCompanion(AppState& state, HWND mainWindow, HICON icon)
    : m_state(state),
      m_mainWindow(mainWindow),
      m_tray(icon, TrayActions{[this] { openStatistics(); },
                               [this] {
                                   ShowWindow(m_mainWindow, IsIconic(m_mainWindow) ? SW_RESTORE : SW_SHOW);
                                   SetForegroundWindow(m_mainWindow);
                               }}) {}

StatisticsCompanion::~StatisticsCompanion() = default;

void StatisticsCompanion::start() {
    m_tray.setNewestDraw(m_state.currentDraw.last);
    m_tray.show();
}

void StatisticsCompanion::openStatistics() {
    if (!m_window) {
        // The window is made once and then reused by later openings. Its callback writes each
        // change of the check boxes straight into the program's settings, so they last beyond the
        // window.
        m_window = std::make_unique<StatisticsWindow>(*this, m_mainWindow, [this](NoticeSwitches switches) {
            writeNoticeSwitches(m_state.settings(), switches);
        });
        m_window->setNoticeSwitches(readNoticeSwitches(m_state.settings()));
    }
    m_window->show();
}

// The tray hears of the draw and sends its notices even when the statistics window was never
// opened; only a window already made also takes the draw into its fetched histories.
void StatisticsCompanion::onNewDraw(const DrawRecord& draw) {
    m_tray.setNewestDraw(draw);
    m_tray.notify(noticesOfDraw(m_state, draw));
    if (m_window) m_window->onNewDraw(draw);
}

// The statistics window is hidden, not destroyed; it goes only with the companion.
void StatisticsCompanion::close() {
    if (m_window) ShowWindow(m_window->handle(), SW_HIDE);
    m_tray.hide();
}

StatisticsInputs StatisticsCompanion::inputs() const { return statisticsInputs(m_state); }

DrawFetcher StatisticsCompanion::fetcher() const { return serviceDrawFetcher(m_state); }

}  // namespace k3::win32
