// A longer history fetched on a worker thread, so the windows keep repainting and the main
// window keeps its draw cycle while the service answers. The worker posts a message to the
// window when it is done; the window takes the result on its own thread.
#pragma once

#include "platform/result.h"
#include "shell/core/statistics_feed.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace k3::win32 {

struct FetchedDraws {
    int32_t count = 0;
    Result<std::vector<DrawRecord>> draws;  // newest first
};

class HistoryFetch {
public:
    // The worker posts message to window, with the fetch's generation as wParam.
    HistoryFetch(HWND window, UINT message);
    // Gives up a fetch that still runs and waits for its thread.
    ~HistoryFetch();
    HistoryFetch(const HistoryFetch&) = delete;
    HistoryFetch& operator=(const HistoryFetch&) = delete;

    // Fetches count draws; a fetch still running is given up first and never reports.
    void start(const DrawFetcher& fetcher, int32_t count);
    bool isRunning() const { return m_running; }
    // On the window's thread, for the posted message: the result of the latest fetch, none when
    // the message came from a fetch given up since.
    std::optional<FetchedDraws> take(WPARAM generation);

private:
    void stop();

    HWND m_window;
    UINT m_message;
    std::thread m_thread;
    std::atomic<bool> m_abort = false;
    std::mutex m_mutex;
    std::optional<FetchedDraws> m_result;  // guarded by m_mutex
    WPARAM m_generation = 0;
    bool m_running = false;
};

}  // namespace k3::win32
