// A wake is kept until the next wait takes it, so that one called just before a wait is not lost.
#include "server/store/local_draw_watch.h"

namespace k3 {

bool LocalDrawWatch::waitForChange(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_woken.wait_for(lock, timeout, [this] { return m_wakeCalled; });
    m_wakeCalled = false;
    return false;
}

void LocalDrawWatch::wake() {
    {
        std::scoped_lock lock(m_mutex);
        m_wakeCalled = true;
    }
    m_woken.notify_all();
}

}  // namespace k3
