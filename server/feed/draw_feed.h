// Holds the latest draw and the recent ones for the players' questions, also while the store
// cannot be reached. With random draws the writer among the services on one store keeps it in
// step with the schedule: makes each draw when it falls due, back-fills a new store and catches
// up after a stop or after the writer before it. Fed by an operator, and on the other services,
// it only follows what reaches the store. Every use of the store tells the store's health.
#pragma once

#include "draws/draw_record.h"
#include "server/feed/draw_origin.h"
#include "server/feed/draw_reader.h"
#include "server/feed/draw_schedule.h"
#include "server/feed/recent_draws.h"
#include "server/store/draw_store.h"
#include "server/store/store_health.h"

#include <mutex>
#include <string>

namespace k3 {

class Clock;
class RandomSource;
class ServiceMetrics;

inline constexpr std::string_view kDrawExtra = "吉林快三";

// Whether this service makes the random draws or follows the store that another one writes.
enum class DrawRole { Writer, Follower };

class DrawFeed {
public:
    // Draws a new store starts with, so that a history of 50 is full from the first call.
    static constexpr int kStartHistory = 120;

    // metrics, when given, counts the store's calls and the ones it refused.
    DrawFeed(DrawStore& store, const DrawSchedule& schedule, RandomSource& random, Clock& clock,
             DrawOrigin origin = DrawOrigin::Random, ServiceMetrics* metrics = nullptr);

    // With random draws, as the writer: back-fills an empty store and makes the draws that fell
    // due while no service made them. Otherwise takes the newest stored draw. False with a
    // message when the store cannot be read or written.
    bool start(std::string& error, DrawRole role = DrawRole::Writer);
    // With random draws: takes the newest stored draw, then makes every draw due by now; the
    // number made (0 also when the store refused them, as when another writer stored them
    // first: the next call goes on from that one's). Fed: refresh().
    int advance();
    // Takes the newest stored draw when it differs from the one held (a new period or corrected
    // numbers, written by this process or another); 1 when it did, else 0. The recent draws are
    // read again with it, when storeChanged says that the store changed (a correction of an
    // older period, say), and after the store could not be read.
    int refresh(bool storeChanged = false);
    // advance() or refresh() by the origin and the role.
    int look(bool writes, bool storeChanged);

    // The latest draw and the coming one (extra, period and scheduled time only). Before the
    // first fed draw the latest is empty and the coming one is the timetable's next.
    DrawStatus status() const;
    // Empty before the first fed draw.
    std::string newestPeriod() const;

    // The reads of the players' calls: the recent draws, else the store.
    const DrawReader& reader() const { return m_reader; }
    StoreHealth& health() { return m_health; }

private:
    bool fillNewStore(std::string& error);
    // refresh() with the advance mutex held.
    int takeNewest(bool storeChanged);
    // Reads the recent draws again; false when the store refused.
    bool reloadRecent();
    // Stores draws made here; false when the store refused them (another writer may have
    // stored those periods first).
    bool store(const std::vector<StoredDraw>& made);
    StoredDraw makeDraw(const DrawPeriod& period, int64_t at);
    void holdLatest(const StoredDraw& latest, const DrawPeriod& period);
    bool holdStored(const StoredDraw& latest, std::string& error);
    DrawRecord comingDraw(const ScheduledDraw& next) const;

    DrawStore& m_store;
    const DrawSchedule& m_schedule;
    RandomSource& m_random;
    Clock& m_clock;
    const DrawOrigin m_origin;

    StoreHealth m_health;
    RecentDraws m_recent;
    const DrawReader m_reader;
    std::mutex m_advanceMutex;  // one look at the store at a time
    bool m_recentStale = true;  // with the advance mutex held
    mutable std::mutex m_statusMutex;
    StoredDraw m_latest;
    DrawPeriod m_latestPeriod;
    DrawRecord m_next;
};

}  // namespace k3
