// A hook on the thread's message queue sees the input before any window handles it, including
// the windows the WebBrowser control makes inside itself.
#include "shell/win32/user_input_watch.h"

namespace k3::win32 {

namespace {

thread_local UserInputWatch* t_watch = nullptr;

bool isUserAction(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_KEYDOWN:
        return true;
    default:
        return false;
    }
}

}  // namespace

UserInputWatch::UserInputWatch(Clock& clock) : m_clock(clock) {
    t_watch = this;
    m_hook = SetWindowsHookExW(WH_GETMESSAGE, &UserInputWatch::messageHook, nullptr, GetCurrentThreadId());
}

UserInputWatch::~UserInputWatch() {
    if (m_hook) UnhookWindowsHookEx(m_hook);
    t_watch = nullptr;
}

bool UserInputWatch::takeRecentAction(uint32_t milliseconds) {
    if (!m_actionTick) return false;
    // Unsigned difference: right across the tick count's wrap.
    const uint32_t age = m_clock.millisecondsSinceStart() - *m_actionTick;
    m_actionTick.reset();
    return age <= milliseconds;
}

LRESULT CALLBACK UserInputWatch::messageHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE && t_watch)
        t_watch->onMessage(*reinterpret_cast<const MSG*>(lParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void UserInputWatch::onMessage(const MSG& message) {
    if (!m_window || !isUserAction(message.message)) return;
    if (message.hwnd == m_window || IsChild(m_window, message.hwnd)) m_actionTick = m_clock.millisecondsSinceStart();
}

}  // namespace k3::win32
