// The client's main window brought to life: it builds the window over the application state,
// runs the visible start-up when the window is created and binds the window's events to their
// handlers.
#pragma once

#include <functional>
#include <memory>

#include "shell/core/app_state.h"
#include "shell/win32/main_window.h"
#include "shell/win32/splash_window.h"
#include "shell/win32/statistics/statistics_companion.h"
#include "shell/win32/win32_clipboard.h"
#include "shell/win32/win32_html_view.h"
#include "shell/win32/win32_main_view.h"
#include "shell/win32/win32_plan_view.h"

namespace k3::win32 {

class Client {
public:
    // The state's profile must be set: the window takes its product name. Shows the splash;
    // splashClosedByUser runs when the user closes it.
    Client(AppState& state, std::function<void()> splashClosedByUser);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // The creation of the main window: settings, splash, start-up, countdown; the window is
    // shown at the end. False when the start-up failed (its message shown) and the program
    // must end.
    bool onMainWindowCreated();

private:
    MainWindowHandlers handlers();
    void onCopyPlan();

    AppState& m_state;
    SplashWindow m_splash;
    std::unique_ptr<MainWindow> m_window;
    Win32HtmlView m_page;
    Win32MainView m_view;
    Win32PlanView m_planBox;
    Win32Clipboard m_clipboard;
    std::unique_ptr<StatisticsCompanion> m_statistics;
};

}  // namespace k3::win32
