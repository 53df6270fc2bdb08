// The plan box "编辑框_计划" as the plan controller writes it.
#pragma once

#include <windows.h>

#include "plan/plan_view.h"

namespace k3 {

class EventPump;

namespace win32 {

class Win32PlanView final : public PlanView {
public:
    Win32PlanView(HWND box, EventPump& events) : m_box(box), m_events(events) {}

    void replaceText(std::string_view text) override;
    void moveCaretToEnd() override;
    void processPendingEvents() override;

private:
    HWND m_box;
    EventPump& m_events;
};

}  // namespace win32
}  // namespace k3
