// Messages to the user, dropped: a fuzz target has nobody to show them to.
#pragma once

#include "platform/message_box.h"

namespace k3::fuzz {

class IgnoredMessages final : public MessageBoxes {
public:
    void showMessage(std::string_view) override {}
    bool askOkCancel(std::string_view) override { return true; }
};

}  // namespace k3::fuzz
