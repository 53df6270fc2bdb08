// Modal messages to the user: the interface the core calls and the window implements with real
// message boxes.
#pragma once

#include <string_view>

namespace k3 {

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // The title of the boxes shown from now on. Boxes that have no title ignore it.
    virtual void setTitle(std::string_view /*title*/) {}
    // A message with an OK button.
    virtual void showMessage(std::string_view text) = 0;
    // A question with OK and Cancel; true for OK.
    virtual bool askOkCancel(std::string_view text) = 0;
};

}  // namespace k3
