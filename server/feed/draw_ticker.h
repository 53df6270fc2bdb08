// A thread that keeps the feed in step with the store: as the writer it makes each draw when it
// falls due, otherwise it takes up what the writer or an operator stored, as soon as the watch
// tells of it and at the latest a poll period later.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace k3 {

class DrawFeed;
class DrawWatch;

// What one look at the store brought.
struct TickerNews {
    int changed = 0;           // draws made as the writer, or 1 for a newest draw taken up
    bool writes = false;       // whether this service holds the writer role now
    bool roleChanged = false;  // it took the role or lost it at this look
};

class DrawTicker {
public:
    // onNews is called on the ticker's thread when draws changed or the role did; writes is the
    // role the feed was started in.
    DrawTicker(DrawFeed& feed, DrawWatch& watch, bool writes, std::function<void(const TickerNews&)> onNews);
    ~DrawTicker();
    DrawTicker(const DrawTicker&) = delete;
    DrawTicker& operator=(const DrawTicker&) = delete;

    void start();
    void stop();

private:
    void run();
    // storeChanged: the watch told of a write.
    TickerNews look(bool storeChanged);

    static constexpr std::chrono::milliseconds kPollPeriod{200};
    DrawFeed& m_feed;
    DrawWatch& m_watch;
    bool m_writes;
    std::function<void(const TickerNews&)> m_onNews;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

}  // namespace k3
