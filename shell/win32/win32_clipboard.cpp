// CF_UNICODETEXT: the clipboard takes a moveable global block with the text and its terminator.
#include "shell/win32/win32_clipboard.h"

#include "platform/utf16_text.h"

#include <cstring>
#include <string>

namespace k3::win32 {

void Win32Clipboard::setText(std::string_view text) {
    const std::wstring wide = utf8ToUtf16(text);
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block) return;
    void* place = GlobalLock(block);
    if (!place) {
        GlobalFree(block);
        return;
    }
    std::memcpy(place, wide.c_str(), bytes);
    GlobalUnlock(block);
    if (!OpenClipboard(m_owner)) {
        GlobalFree(block);
        return;
    }
    EmptyClipboard();
    // Once the clipboard holds the block it owns it.
    if (!SetClipboardData(CF_UNICODETEXT, block)) GlobalFree(block);
    CloseClipboard();
}

}  // namespace k3::win32
