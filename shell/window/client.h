// The client's main window brought to life: it builds the window over the application state,
// runs the visible start-up when the window is created and binds the window's events to their
// handlers.
#pragma once

#include <memory>

#include <QObject>

#include "shell/core/app_state.h"
#include "shell/core/client_actions.h"
#include "shell/statistics/statistics_companion.h"
#include "shell/window/main_window.h"
#include "shell/window/qt_clipboard.h"
#include "shell/window/qt_main_view.h"
#include "shell/window/qt_plan_view.h"
#include "shell/window/splash_window.h"

namespace k3 {

class Client final : public QObject {
    Q_OBJECT
public:
    // The state's profile must be set: the window takes its product name. Shows the splash.
    explicit Client(AppState& state);
    ~Client() override;

    // The creation of the main window: settings, splash, start-up, countdown; the window is
    // shown at the end. False when the start-up failed (its message shown) and the program
    // must end.
    bool onMainWindowCreated();

    MainWindow& window() { return *m_window; }
    SplashWindow& splash() { return m_splash; }
    StatisticsCompanion& statistics() { return *m_statistics; }

signals:
    // The main window was closed: the message loop should end.
    void closed();

private:
    void applyBetLayout();
    void onCopyPlan();
    void onConfirmBetCount();
    void onSwitchFormulaPeriods();
    void onClearPlan();
    void onClose();

    AppState& m_state;
    SplashWindow m_splash;
    // The splash goes up before the main window is built, so that the player sees the program at
    // once; the start-up's own show of it then finds it open with the same message.
    bool m_splashShownFirst;
    std::unique_ptr<MainWindow> m_window;
    QtMainView m_view;
    QtPlanView m_planBox;
    QtClipboard m_clipboard;
    std::unique_ptr<StatisticsCompanion> m_statistics;
};

}  // namespace k3
