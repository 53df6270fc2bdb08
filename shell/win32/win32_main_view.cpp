// The view's calls become the window system's messages to the controls.
#include "shell/win32/win32_main_view.h"

#include "platform/message_box.h"
#include "platform/utf16_text.h"
#include "shell/core/link_target.h"
#include "shell/win32/main_window.h"
#include "shell/win32/shell_open.h"
#include "shell/win32/win32_html_view.h"
#include "shell/win32/ui_scale.h"
#include "shell/win32/wide_text.h"

#include <commctrl.h>

#include <string>

namespace k3::win32 {

void Win32MainView::setDrawTimeText(std::string_view text) { setWindowText(m_window.control(kDrawTimeLabel), text); }

void Win32MainView::setCurrentPeriodText(std::string_view text) {
    setWindowText(m_window.control(kCurrentPeriodLabel), text);
}

void Win32MainView::setDrawNumberText(int position, std::string_view text) {
    // Positions 1 to 5 map onto consecutive ids: position 3 gives kNumberLabel1 + 2. Any other
    // position is ignored.
    if (position < 1 || position > 5) return;
    setWindowText(m_window.control(static_cast<ControlId>(kNumberLabel1 + position - 1)), text);
}

// The row is inserted at index 0 with the period as its item text, then column 1 of the returned
// index gets the numbers. The wide strings live until both messages return, because the list view
// reads pszText during the call.
void Win32MainView::insertHistoryRowAtTop(std::string_view period, std::string_view numbers) {
    HWND history = m_window.control(kHistoryList);
    std::wstring periodText = utf8ToUtf16(period);
    std::wstring numbersText = utf8ToUtf16(numbers);
    LVITEMW row{};
    row.mask = LVIF_TEXT;
    row.iItem = 0;
    row.pszText = periodText.data();
    const auto index = SendMessageW(history, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
    // LVM_INSERTITEMW returns -1 on failure, and then no numbers are written.
    if (index < 0) return;
    LVITEMW second{};
    // LVM_SETITEMTEXTW reads only iSubItem and pszText, so no mask is needed.
    second.iSubItem = 1;
    second.pszText = numbersText.data();
    SendMessageW(history, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&second));
}

void Win32MainView::clearHistoryRows() { SendMessageW(m_window.control(kHistoryList), LVM_DELETEALLITEMS, 0, 0); }

void Win32MainView::setCountdownInterval(int milliseconds) { m_window.setCountdownInterval(milliseconds); }

std::string Win32MainView::formulaPeriodsText() const { return windowText(m_window.control(kFormulaPeriodsBox)); }

std::string Win32MainView::betCountText() const { return windowText(m_window.control(kBetCountEdit)); }

void Win32MainView::setBetCountText(std::string_view text) { setWindowText(m_window.control(kBetCountEdit), text); }

// The template's screen rectangle is mapped to client coordinates of the main window and then back
// to 96 dpi. At 144 dpi, a left edge of 150 device pixels becomes 100.
LinkTemplateGeometry Win32MainView::linkTemplateGeometry() const {
    HWND linkTemplate = m_window.control(kLinkTemplate);
    RECT place{};
    GetWindowRect(linkTemplate, &place);
    MapWindowPoints(HWND_DESKTOP, m_window.handle(), reinterpret_cast<POINT*>(&place), 2);
    return {unscaled(place.left), unscaled(place.top), unscaled(place.right - place.left)};
}

void Win32MainView::addLink(std::string_view caption, std::string_view target, int left, int top) {
    const std::string address = linkAddress(target);
    const std::string cannotOpen = std::string(kLinkCannotOpenPrefix) + std::string(target);
    // The address and the failure text are captured by value, but messages is captured by
    // reference, so MessageBoxes must outlive every link. The message appears when the target is
    // not a web address or the browser could not be opened.
    m_window.addLink(caption, left, top, [&messages = m_messages, address, cannotOpen] {
        if (!isWebAddress(address) || !openInBrowser(address)) messages.showMessage(cannotOpen);
    });
}

void Win32MainView::openHtmlPage(std::string_view address) { m_page.open(address); }

}  // namespace k3::win32
