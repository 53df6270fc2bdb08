// The main window's creation handler and the handlers of its buttons.
#include "shell/win32/client.h"

#include "shell/core/client_actions.h"
#include "shell/core/startup_facade.h"
#include "shell/win32/resource_ids.h"
#include "shell/win32/wide_text.h"

#include <utility>

namespace k3::win32 {

// Members are built in the header's declaration order. The comma expression shows the splash
// before the main window is made, and the page, views, plan box and clipboard all use m_window,
// which is already built by then. The lambdas from handlers() capture this and use m_statistics
// only when they run, after construction is complete.
Client::Client(AppState& state, std::function<void()> splashClosedByUser)
    : m_state(state),
      m_splash(std::move(splashClosedByUser)),
      m_window((m_splash.show(kConnectingMessage), std::make_unique<MainWindow>(state.profile().productName, handlers()))),
      m_page(m_window->handle(), m_window->control(kPageArea), state.platform().clock,
             [&state] { return state.windowReady; }),
      m_view(*m_window, m_page, state.platform().messages),
      m_planBox(m_window->control(kPlanBox), state.platform().events),
      m_clipboard(m_window->handle()),
      m_statistics(std::make_unique<StatisticsCompanion>(
          state, m_window->handle(),
          LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(K3_ICON_PROGRAM)))) {
    // This runs only after every part handed to the state exists.
    m_state.attachWindow(WindowParts{m_view, m_planBox, m_splash});
    // The listener captures this, so the destructor clears it again before the members go.
    m_state.drawCycle().setNewDrawListener([this](const DrawRecord& draw) { m_statistics->onNewDraw(draw); });
}

Client::~Client() { m_state.drawCycle().setNewDrawListener({}); }

MainWindowHandlers Client::handlers() {
    MainWindowHandlers bound;
    bound.copyPlan = [this] { onCopyPlan(); };
    bound.switchFormulaPeriods = [this] { switchFormulaPeriods(m_state); };
    bound.clearPlan = [this] { clearPlan(m_state); };
    bound.statistics = [this] { m_statistics->openStatistics(); };
    bound.countdownTick = [this] { m_state.drawCycle().onCountdownTick(); };
    // The page and the statistics are closed before the state stops, while the window and its
    // controls still exist.
    bound.closing = [this] {
        m_page.close();
        m_statistics->close();
        stopForClose(m_state);
    };
    return bound;
}

bool Client::onMainWindowCreated() {
    m_state.settings().prepareSettings();
    HWND periods = m_window->control(kFormulaPeriodsBox);
    // CB_SETCURSEL takes a zero-based index, so a stored period count of 2 selects index 1.
    const auto itemCount = static_cast<int32_t>(SendMessageW(periods, CB_GETCOUNT, 0, 0));
    SendMessageW(periods, CB_SETCURSEL, static_cast<WPARAM>(storedFormulaPeriods(m_state, itemCount) - 1), 0);
    m_view.clearHistoryRows();
    // The count is read back from the box so that the state holds what the box shows: index 1
    // gives 2.
    m_state.formulaPeriods = static_cast<int32_t>(SendMessageW(periods, CB_GETCURSEL, 0, 0)) + 1;
    m_splash.show(kConnectingMessage);

    const std::string& productName = m_state.profile().productName;
    setWindowText(m_window->handle(), productName);
    m_window->setTitleText(productName);
    StartupFacade startup(m_state);
    // A failed start-up closes the splash before returning false, and main then ends without
    // entering the message loop.
    if (!startup.prepare(m_planBox) || !startup.start()) {
        m_splash.close();
        return false;
    }
    m_state.presenter().pauseTimers(false);
    // windowReady turns true before the window is shown; the page's readiness check and the
    // browser events read this flag.
    m_state.windowReady = true;
    m_splash.close();
    m_window->show();
    // The statistics companion starts only once the window is on screen.
    m_statistics->start();
    return true;
}

void Client::onCopyPlan() {
    m_clipboard.setText(windowText(m_window->control(kPlanBox)));
    m_window->showCopyBalloon(kCopiedMessage);
}

}  // namespace k3::win32
