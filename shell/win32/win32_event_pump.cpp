// A quit request met here is put back, so that the program's message loop sees it and ends once
// the handler that pumped has unwound.
#include "shell/win32/win32_event_pump.h"

#include <windows.h>

namespace k3::win32 {

void Win32EventPump::processPendingEvents() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace k3::win32
