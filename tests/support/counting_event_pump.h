// An event pump for tests: there is no window, and the calls are counted so that a test can see
// them.
#pragma once

#include "platform/event_pump.h"

namespace k3::test {

class CountingEventPump final : public EventPump {
public:
    void processPendingEvents() override { ++m_calls; }
    int calls() const { return m_calls; }

private:
    int m_calls = 0;
};

}  // namespace k3::test
