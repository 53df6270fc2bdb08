// Task-modal boxes without an owner: the whole program waits for the answer.
#include "shell/win32/win32_message_boxes.h"

#include "platform/utf16_text.h"

#include <windows.h>

namespace k3::win32 {

void Win32MessageBoxes::showMessage(std::string_view text) {
    MessageBoxW(nullptr, utf8ToUtf16(text).c_str(), utf8ToUtf16(m_title).c_str(),
                MB_OK | MB_ICONINFORMATION | MB_TASKMODAL | MB_SETFOREGROUND);
}

bool Win32MessageBoxes::askOkCancel(std::string_view text) {
    return MessageBoxW(nullptr, utf8ToUtf16(text).c_str(), utf8ToUtf16(m_title).c_str(),
                       MB_OKCANCEL | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND) == IDOK;
}

}  // namespace k3::win32
