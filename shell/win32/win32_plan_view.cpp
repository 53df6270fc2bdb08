// The edit box breaks lines only at "\r\n": a line ending in "\n" alone gets its "\r".
#include "shell/win32/win32_plan_view.h"

#include "platform/event_pump.h"
#include "platform/utf16_text.h"

#include <string>

namespace k3::win32 {

void Win32PlanView::replaceText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) shown += '\r';
        shown += text[i];
    }
    SetWindowTextW(m_box, utf8ToUtf16(shown).c_str());
}

void Win32PlanView::moveCaretToEnd() {
    const auto length = static_cast<WPARAM>(GetWindowTextLengthW(m_box));
    SendMessageW(m_box, EM_SETSEL, length, static_cast<LPARAM>(length));
    SendMessageW(m_box, EM_SCROLLCARET, 0, 0);
}

void Win32PlanView::processPendingEvents() { m_events.processPendingEvents(); }

}  // namespace k3::win32
