// The control is made when the first page is opened, so a window that never shows a page never
// loads the browser's libraries.
#include "shell/win32/win32_html_view.h"

#include "shell/core/navigation_policy.h"
#include "shell/win32/shell_open.h"

#include <utility>

namespace k3::win32 {

namespace {

RECT placeInParent(HWND child, HWND parent) {
    RECT place{};
    GetWindowRect(child, &place);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

}  // namespace

Win32HtmlView::Win32HtmlView(HWND window, HWND placeholder, Clock& clock, std::function<bool()> windowReady)
    : m_window(window), m_placeholder(placeholder), m_input(clock), m_windowReady(std::move(windowReady)) {}

Win32HtmlView::~Win32HtmlView() { close(); }

void Win32HtmlView::open(std::string_view address) {
    if (m_unavailable) return;
    if (!m_browser) {
        BrowserEventHandlers handlers;
        handlers.windowReady = m_windowReady;
        handlers.takeUserAction = [this] { return m_input.takeRecentAction(kUserActionMilliseconds); };
        handlers.openOutside = [](std::string_view url) { openInBrowser(url); };
        m_browser = WebBrowserHost::create(m_window, placeInParent(m_placeholder, m_window), std::move(handlers));
        if (!m_browser) {
            m_unavailable = true;
            return;
        }
        m_input.watch(m_browser->window());
        ShowWindow(m_placeholder, SW_HIDE);
    }
    // The program's own navigation: a click just before it does not make it the user's.
    m_input.forget();
    if (!m_browser->navigate(address)) {
        close();
        m_unavailable = true;
    }
}

void Win32HtmlView::close() {
    if (!m_browser) return;
    m_input.watch(nullptr);
    m_browser.reset();
    ShowWindow(m_placeholder, SW_SHOW);
}

}  // namespace k3::win32
