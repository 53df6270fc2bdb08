// Notices the user's mouse buttons and keys inside one window (and its descendants) of this
// thread, so that the HTML view can tell a link the user follows from one a page's script follows.
#pragma once

#include "platform/clock.h"

#include <windows.h>

#include <cstdint>
#include <optional>

namespace k3::win32 {

class UserInputWatch {
public:
    // One watch per thread at a time.
    explicit UserInputWatch(Clock& clock);
    ~UserInputWatch();
    UserInputWatch(const UserInputWatch&) = delete;
    UserInputWatch& operator=(const UserInputWatch&) = delete;

    // The window whose input counts; nullptr watches nothing.
    void watch(HWND window) { m_window = window; }
    // Whether the user pressed a mouse button or a key in the window within the last
    // milliseconds; the action is taken, so it counts once.
    bool takeRecentAction(uint32_t milliseconds);
    // Drops an action not yet taken: the program's own navigation follows.
    void forget() { m_actionTick.reset(); }

private:
    static LRESULT CALLBACK messageHook(int code, WPARAM wParam, LPARAM lParam);
    void onMessage(const MSG& message);

    Clock& m_clock;
    HHOOK m_hook = nullptr;
    HWND m_window = nullptr;
    std::optional<uint32_t> m_actionTick;
};

}  // namespace k3::win32
