// The draws come through the feed's reader, from the draws it holds in memory; a read that
// fails leaves the snapshot as it was rather than showing an empty page.
#include "server/web/page_feed.h"

#include "draws/draw_time.h"
#include "server/feed/draw_feed.h"
#include "server/feed/recent_draws.h"
#include "stats/honest_plan.h"

namespace k3 {

// The draws of every snapshot are read from memory, never from the store, while it is loaded.
static_assert(kPageDraws <= RecentDraws::kCapacity);

std::string heartbeatEvent(std::chrono::system_clock::time_point now) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return "event: heartbeat\ndata: {\"at\":" + std::to_string(millis) +
           ",\"every\":" + std::to_string(kHeartbeatPeriod.count()) + "}\n\n";
}

PageFeed::PageFeed(DrawFeed& feed) : m_feed(feed) {}

PageFeed::~PageFeed() { stop(); }

void PageFeed::start() {
    if (!m_snapshot) {
        look();
    }
    if (!m_snapshot) {
        // An empty store: the page shows that no draw is there yet.
        std::scoped_lock lock(m_snapshotMutex);
        m_snapshot = std::make_shared<const PageSnapshot>(
            makePageSnapshot(std::string(kPagePlanSpec), {}, std::nullopt, {}));
    }
    if (!m_thread.joinable()) {
        m_stopping = false;
        m_thread = std::thread([this] { run(); });
    }
}

void PageFeed::stop() {
    {
        std::scoped_lock lock(m_wakeMutex);
        m_stopping = true;
    }
    m_wakeUp.notify_one();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void PageFeed::wake() {
    {
        std::scoped_lock lock(m_wakeMutex);
        m_woken = true;
    }
    m_wakeUp.notify_one();
}

bool PageFeed::look() {
    DrawsRead read = m_feed.reader().latest(static_cast<int>(kPageDraws));
    if (read.failed || read.value.empty()) {
        return false;
    }
    std::vector<StoredDraw> draws = std::move(read.value);
    // The feed takes up a new draw a moment after the store has it, and only then knows when
    // the coming one is due; the ticker's news brings the look that sees both.
    const DrawStatus status = m_feed.status();
    if (draws == m_seen || status.last.period != draws.front().record.period) {
        return false;
    }
    const std::optional<int64_t> nextAt = drawTimeToSeconds(status.next.drawTime);
    auto made = std::make_shared<const PageSnapshot>(
        makePageSnapshot(std::string(kPagePlanSpec), draws, nextAt, status.next.period));
    m_seen = std::move(draws);
    {
        std::scoped_lock lock(m_snapshotMutex);
        m_snapshot = made;
    }
    m_events->publish(made->eventId, std::make_shared<const std::string>(made->event));
    return true;
}

std::shared_ptr<const PageSnapshot> PageFeed::snapshot() const {
    std::scoped_lock lock(m_snapshotMutex);
    return m_snapshot;
}

void PageFeed::run() {
    auto nextHeartbeat = std::chrono::steady_clock::now() + kHeartbeatPeriod;
    std::unique_lock lock(m_wakeMutex);
    while (!m_stopping) {
        m_wakeUp.wait_for(lock, kLookPeriod, [this] { return m_woken || m_stopping; });
        if (m_stopping) {
            break;
        }
        m_woken = false;
        lock.unlock();
        look();
        if (std::chrono::steady_clock::now() >= nextHeartbeat) {
            m_events->broadcast(std::make_shared<const std::string>(heartbeatEvent(std::chrono::system_clock::now())));
            nextHeartbeat = std::chrono::steady_clock::now() + kHeartbeatPeriod;
        }
        lock.lock();
    }
}

}  // namespace k3
