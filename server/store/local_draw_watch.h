// The watch of a store that one service owns: it always writes, and nothing tells it of the
// operator's commands, which its periodic look at the store finds.
#pragma once

#include "server/store/draw_watch.h"

#include <condition_variable>
#include <mutex>

namespace k3 {

class LocalDrawWatch final : public DrawWatch {
public:
    LocalDrawWatch() = default;

    bool waitForChange(std::chrono::milliseconds timeout) override;
    void wake() override;
    bool holdsWriterRole() override { return true; }

private:
    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_wakeCalled = false;
};

}  // namespace k3
