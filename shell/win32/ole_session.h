// OLE on the window's thread for as long as the window lives: the WebBrowser control needs it.
#pragma once

#include <windows.h>
#include <ole2.h>

namespace k3::win32 {

class OleSession {
public:
    // Without OLE the HTML view stays a placeholder; nothing else needs it.
    OleSession() : m_initialised(SUCCEEDED(OleInitialize(nullptr))) {}
    ~OleSession() {
        if (m_initialised) OleUninitialize();
    }
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;

private:
    bool m_initialised;
};

}  // namespace k3::win32
