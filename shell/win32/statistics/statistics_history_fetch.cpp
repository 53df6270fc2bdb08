// The result waits here, not in the message, so a message that arrives after the window is gone
// leaks nothing.
#include "shell/win32/statistics/statistics_history_fetch.h"

namespace k3::win32 {

HistoryFetch::HistoryFetch(HWND window, UINT message) : m_window(window), m_message(message) {}

HistoryFetch::~HistoryFetch() { stop(); }

// Raising m_abort before the join lets a fetcher that watches the flag return early instead of
// finishing its request. Any result it still stored is cleared afterwards.
void HistoryFetch::stop() {
    m_abort = true;
    if (m_thread.joinable()) m_thread.join();
    m_running = false;
    const std::lock_guard lock(m_mutex);
    m_result.reset();
}

void HistoryFetch::start(const DrawFetcher& fetcher, int32_t count) {
    stop();
    m_abort = false;
    m_running = true;
    // Each fetch gets a new generation, and the worker carries its own copy. After two starts, for
    // example, a late message with 1 meets m_generation 2, and take returns none.
    const WPARAM generation = ++m_generation;
    m_thread = std::thread([this, fetcher, count, generation] {
        FetchedDraws result{count, fetcher(count, m_abort)};
        {
            const std::lock_guard lock(m_mutex);
            m_result = std::move(result);
        }
        // The post comes only after the result is stored under the lock, so the window's take
        // always finds it.
        PostMessageW(m_window, m_message, generation, 0);
    });
}

std::optional<FetchedDraws> HistoryFetch::take(WPARAM generation) {
    if (generation != m_generation) return std::nullopt;
    // Posting is the worker's last step, so this join waits at most for its lambda to return.
    if (m_thread.joinable()) m_thread.join();
    m_running = false;
    const std::lock_guard lock(m_mutex);
    std::optional<FetchedDraws> result = std::move(m_result);
    m_result.reset();
    return result;
}

}  // namespace k3::win32
