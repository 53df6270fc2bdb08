// "Let pending messages be processed": the window repaints and handles input here.
#pragma once

namespace k3 {

class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processPendingEvents() = 0;
};

}  // namespace k3
