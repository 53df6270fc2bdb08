// A longer history fetched on a worker thread, so the windows keep repainting and the main
// window keeps its draw cycle while the service answers.
#pragma once

#include "shell/core/statistics_feed.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <thread>

namespace k3 {

class HistoryFetch final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Gives up a fetch that still runs and waits for its thread.
    ~HistoryFetch() override;

    // Fetches count draws; a fetch still running is given up first and never reports.
    void start(const DrawFetcher& fetcher, int32_t count);
    bool isRunning() const { return m_running; }

signals:
    // On the window's thread: the draws (newest first) or the reason there are none.
    void finished(int count, const k3::Result<std::vector<k3::DrawRecord>>& draws);

private:
    void stop();

    std::thread m_thread;
    std::atomic<bool> m_abort = false;
    unsigned m_generation = 0;
    bool m_running = false;
};

}  // namespace k3
