// Keeps the page's snapshot in step with the stored draws and tells every open page: it looks at
// the store when the ticker reports news (a new draw here or on another replica) and once a
// second besides, which also finds a correction of an older draw. A look that finds the draws
// unchanged costs one read; a change is computed once, whatever the number of viewers.
#pragma once

#include "server/http/event_stream.h"
#include "server/web/page_snapshot.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace k3 {

class DrawFeed;

// Proxies close streams idle for a minute, and a phone's link can die without a word: a
// heartbeat every 15 s keeps the stream open, and a page that hears none for twice that long
// knows its link is dead.
inline constexpr std::chrono::seconds kHeartbeatPeriod{15};

// The heartbeat as a named event the page sees: the service's time (milliseconds since 1970,
// for the page's countdown) and the period in seconds.
std::string heartbeatEvent(std::chrono::system_clock::time_point now);

class PageFeed {
public:
    // The page shows the window's plan (kPagePlanSpec).
    explicit PageFeed(DrawFeed& feed);
    ~PageFeed();
    PageFeed(const PageFeed&) = delete;
    PageFeed& operator=(const PageFeed&) = delete;

    // Makes the first snapshot, then looks on a thread of its own until stop().
    void start();
    void stop();
    // From any thread: look now.
    void wake();
    // One look; true when the draws changed and the pages were told. start() runs it too.
    bool look();

    // Never null after start().
    std::shared_ptr<const PageSnapshot> snapshot() const;
    const std::shared_ptr<EventStream>& events() const { return m_events; }

private:
    void run();

    static constexpr std::chrono::seconds kLookPeriod{1};

    DrawFeed& m_feed;
    const std::shared_ptr<EventStream> m_events = std::make_shared<EventStream>();
    std::vector<StoredDraw> m_seen;  // what the snapshot was made of; the looking thread's only
    mutable std::mutex m_snapshotMutex;
    std::shared_ptr<const PageSnapshot> m_snapshot;
    std::mutex m_wakeMutex;
    std::condition_variable m_wakeUp;
    bool m_woken = false;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace k3
