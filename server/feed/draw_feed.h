// Holds the latest draw for the cheap questions. With random draws the writer among the services
// on one store keeps it in step with the schedule: makes each draw when it falls due, back-fills
// a new store and catches up after a stop or after the writer before it. Fed by an operator, and
// on the other services, it only follows what reaches the store.
#pragma once

#include "draws/draw_record.h"
#include "server/feed/draw_origin.h"
#include "server/feed/draw_schedule.h"
#include "server/store/draw_store.h"

#include <mutex>
#include <string>

namespace k3 {

class Clock;
class RandomSource;

inline constexpr std::string_view kDrawExtra = "吉林快三";

// Whether this service makes the random draws or follows the store that another one writes.
enum class DrawRole { Writer, Follower };

class DrawFeed {
public:
    // Draws a new store starts with, so that a history of 50 is full from the first call.
    static constexpr int kStartHistory = 120;

    DrawFeed(DrawStore& store, const DrawSchedule& schedule, RandomSource& random, Clock& clock,
             DrawOrigin origin = DrawOrigin::Random);

    // With random draws, as the writer: back-fills an empty store and makes the draws that fell
    // due while no service made them. Otherwise takes the newest stored draw. False with a
    // message when the store cannot be read or written.
    bool start(std::string& error, DrawRole role = DrawRole::Writer);
    // With random draws: takes the newest stored draw, then makes every draw due by now; the
    // number made (0 also when the store refused them, as when another writer stored them
    // first: the next call goes on from that one's). Fed: refresh().
    int advance();
    // Takes the newest stored draw when it differs from the one held (a new period or corrected
    // numbers, written by this process or another); 1 when it did, else 0.
    int refresh();

    // The latest draw and the coming one (extra, period and scheduled time only). Before the
    // first fed draw the latest is empty and the coming one is the timetable's next.
    DrawStatus status() const;
    // Empty before the first fed draw.
    std::string newestPeriod() const;

private:
    bool fillNewStore(std::string& error);
    // refresh() with the advance mutex held.
    int takeNewest();
    StoredDraw makeDraw(const DrawPeriod& period, int64_t at);
    void holdLatest(const StoredDraw& latest, const DrawPeriod& period);
    bool holdStored(const StoredDraw& latest, std::string& error);
    DrawRecord comingDraw(const ScheduledDraw& next) const;

    DrawStore& m_store;
    const DrawSchedule& m_schedule;
    RandomSource& m_random;
    Clock& m_clock;
    const DrawOrigin m_origin;

    std::mutex m_advanceMutex;  // one look at the store at a time
    mutable std::mutex m_statusMutex;
    StoredDraw m_latest;
    DrawPeriod m_latestPeriod;
    DrawRecord m_next;
};

}  // namespace k3
