// The main window as the window-free shell writes and reads it.
#pragma once

#include "shell/core/main_view.h"

namespace k3 {

// Forward declarations are enough here, because the view holds only references.
class MessageBoxes;

namespace win32 {

class MainWindow;
class Win32HtmlView;

// Implements MainView by reaching the window's controls through MainWindow's control ids.
class Win32MainView final : public MainView {
public:
    // Only references are kept, so the window, the HTML view and the message boxes must all
    // outlive this view.
    Win32MainView(MainWindow& window, Win32HtmlView& page, MessageBoxes& messages)
        : m_window(window), m_page(page), m_messages(messages) {}

    void setDrawTimeText(std::string_view text) override;
    void setCurrentPeriodText(std::string_view text) override;
    void setDrawNumberText(int position, std::string_view text) override;
    void insertHistoryRowAtTop(std::string_view period, std::string_view numbers) override;
    void clearHistoryRows() override;
    void setCountdownInterval(int milliseconds) override;
    std::string formulaPeriodsText() const override;
    std::string betCountText() const override;
    void setBetCountText(std::string_view text) override;
    LinkTemplateGeometry linkTemplateGeometry() const override;
    void addLink(std::string_view caption, std::string_view target, int left, int top) override;
    void openHtmlPage(std::string_view address) override;

private:
    MainWindow& m_window;
    // openHtmlPage hands its addresses to this view.
    Win32HtmlView& m_page;
    // Link clicks report addresses that cannot be opened through these message boxes.
    MessageBoxes& m_messages;
};

}  // namespace win32
}  // namespace k3
