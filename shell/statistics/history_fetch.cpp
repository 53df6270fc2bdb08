// The worker reports through a queued call on this object, which Qt drops if the object is gone.
#include "shell/statistics/history_fetch.h"

#include <memory>

namespace k3 {

HistoryFetch::~HistoryFetch() { stop(); }

void HistoryFetch::stop() {
    m_abort = true;
    if (m_thread.joinable()) m_thread.join();
    m_running = false;
}

void HistoryFetch::start(const DrawFetcher& fetcher, int32_t count) {
    stop();
    m_abort = false;
    m_running = true;
    const unsigned generation = ++m_generation;
    m_thread = std::thread([this, fetcher, count, generation] {
        auto draws = std::make_shared<Result<std::vector<DrawRecord>>>(fetcher(count, m_abort));
        QMetaObject::invokeMethod(
            this,
            [this, draws, count, generation] {
                if (generation != m_generation) return;
                m_running = false;
                emit finished(count, *draws);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace k3
