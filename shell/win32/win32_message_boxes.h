// Modal boxes of the window system; they appear before the main window is shown as well.
#pragma once

#include <string>

#include "platform/message_box.h"

namespace k3::win32 {

class Win32MessageBoxes final : public MessageBoxes {
public:
    void setTitle(std::string_view title) override { m_title = title; }
    void showMessage(std::string_view text) override;
    bool askOkCancel(std::string_view text) override;

private:
    std::string m_title;
};

}  // namespace k3::win32
