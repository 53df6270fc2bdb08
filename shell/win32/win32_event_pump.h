// One pass over the messages waiting for the user-interface thread.
#pragma once

#include "platform/event_pump.h"

namespace k3::win32 {

class Win32EventPump final : public EventPump {
public:
    void processPendingEvents() override;
};

}  // namespace k3::win32
