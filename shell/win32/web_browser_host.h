// The system's WebBrowser control hosted through COM in a rectangle of a window: the Win32
// window's HTML view. Its events go through BrowserEvents, so the view keeps to the same
// navigation rule as the Qt window's.
#pragma once

#include "shell/win32/browser_events.h"

#include <windows.h>
#include <exdisp.h>
#include <ole2.h>
#include <wrl/client.h>

#include <memory>
#include <string>
#include <string_view>

namespace k3::win32 {

class BrowserSite;

class WebBrowserHost {
public:
    // The control in place at place (client coordinates of parent), listening to its events;
    // nullptr when the system has no WebBrowser control or it cannot be put in place. OLE must
    // be initialised on this thread (OleSession).
    static std::unique_ptr<WebBrowserHost> create(HWND parent, RECT place, BrowserEventHandlers handlers);
    ~WebBrowserHost();
    WebBrowserHost(const WebBrowserHost&) = delete;
    WebBrowserHost& operator=(const WebBrowserHost&) = delete;

    // Starts loading the page; false when the control refused.
    bool navigate(std::string_view address);
    // The address the control shows now, empty before its first page.
    std::string currentAddress() const;
    // The control's own window, where the user clicks and types.
    HWND window() const { return m_window; }

private:
    WebBrowserHost() = default;
    bool start(HWND parent, RECT place, BrowserEventHandlers handlers);

    BrowserSite* m_site = nullptr;
    BrowserEvents* m_events = nullptr;
    Microsoft::WRL::ComPtr<IOleObject> m_object;
    Microsoft::WRL::ComPtr<IWebBrowser2> m_browser;
    Microsoft::WRL::ComPtr<IConnectionPoint> m_eventSource;
    DWORD m_eventCookie = 0;
    HWND m_window = nullptr;
};

}  // namespace k3::win32
