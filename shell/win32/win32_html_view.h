// The window's HTML view "超文本浏览框1": the WebBrowser control over the page area once a page
// is opened, the plain placeholder where the system has no control or it cannot load pages.
#pragma once

#include "platform/clock.h"
#include "shell/win32/user_input_watch.h"
#include "shell/win32/web_browser_host.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string_view>

namespace k3::win32 {

class Win32HtmlView {
public:
    // placeholder: the page area, a child of window; windowReady tells whether the window's
    // start-up has finished.
    Win32HtmlView(HWND window, HWND placeholder, Clock& clock, std::function<bool()> windowReady);
    ~Win32HtmlView();
    Win32HtmlView(const Win32HtmlView&) = delete;
    Win32HtmlView& operator=(const Win32HtmlView&) = delete;

    void open(std::string_view address);
    // Takes the control down and shows the placeholder again; before the window goes.
    void close();
    // Whether the control is in place.
    bool hasBrowser() const { return m_browser != nullptr; }

private:
    HWND m_window;
    HWND m_placeholder;
    UserInputWatch m_input;
    std::function<bool()> m_windowReady;
    std::unique_ptr<WebBrowserHost> m_browser;
    bool m_unavailable = false;
};

}  // namespace k3::win32
