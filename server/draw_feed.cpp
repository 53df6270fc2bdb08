// Draws are made in batches (a restart may owe many) and stored before they become visible.
#include "server/draw_feed.h"

#include "platform/clock.h"
#include "server/local_time.h"
#include "server/random_source.h"

#include <vector>

namespace k3 {

DrawFeed::DrawFeed(DrawStore& store, const DrawSchedule& schedule, RandomSource& random, Clock& clock,
                   DrawOrigin origin)
    : m_store(store), m_schedule(schedule), m_random(random), m_clock(clock), m_origin(origin) {}

// With the Feed origin another process makes the draws, so start only adopts the newest stored
// draw, and an empty store is no error. Otherwise an empty store is first filled with
// kStartHistory draws of the recent timetable, and the closing advance() makes every draw that
// fell due since the newest stored one.
bool DrawFeed::start(std::string& error) {
    std::vector<StoredDraw> latest = m_store.latest(1);
    if (m_origin == DrawOrigin::Feed) {
        return latest.empty() || holdStored(latest.front(), error);
    }
    if (latest.empty()) {
        std::vector<StoredDraw> history;
        for (const ScheduledDraw& due : m_schedule.recentDraws(m_clock.nowSeconds(), kStartHistory)) {
            history.push_back(makeDraw(due.period, due.at));
        }
        if (!m_store.append(history)) {
            error = "cannot write the first draws to the database";
            return false;
        }
        // The last draw of the filled history becomes the held one, as if it had been read back.
        latest = {history.back()};
    }
    if (!holdStored(latest.front(), error)) {
        return false;
    }
    advance();
    return true;
}

int DrawFeed::advance() {
    if (m_origin == DrawOrigin::Feed) {
        return refresh();
    }
    // Held for the whole catch-up, so that two calls cannot make the same periods twice.
    std::scoped_lock lock(m_advanceMutex);
    const int64_t now = m_clock.nowSeconds();
    StoredDraw last;
    DrawPeriod lastPeriod;
    {
        std::scoped_lock statusLock(m_statusMutex);
        last = m_latest;
        lastPeriod = m_latestPeriod;
    }
    std::vector<StoredDraw> made;
    // Each pass asks the schedule for the draw after the last one made and stops at the first one
    // not yet due; with three draws owed after a restart, it makes three and stores them in one
    // append, returning 3.
    for (ScheduledDraw due = m_schedule.following(lastPeriod, last.drawnAt); due.at <= now;
         due = m_schedule.following(lastPeriod, last.drawnAt)) {
        last = makeDraw(due.period, m_schedule.stampFor(due.at, now));
        lastPeriod = due.period;
        made.push_back(last);
    }
    // After a failed append nothing new is held, so the next call makes the same periods again.
    if (made.empty() || !m_store.append(made)) {
        return 0;
    }
    holdLatest(last, lastPeriod);
    return static_cast<int>(made.size());
}

// Re-reads the newest stored draw and adopts it when it differs from the held one; returns 1 when
// one was adopted.
int DrawFeed::refresh() {
    if (m_origin != DrawOrigin::Feed) {
        return 0;
    }
    std::scoped_lock lock(m_advanceMutex);
    const std::vector<StoredDraw> latest = m_store.latest(1);
    {
        std::scoped_lock statusLock(m_statusMutex);
        if (latest.empty() || latest.front() == m_latest) {
            return 0;
        }
    }
    std::string error;
    return holdStored(latest.front(), error) ? 1 : 0;
}

bool DrawFeed::holdStored(const StoredDraw& latest, std::string& error) {
    const std::optional<DrawPeriod> period = parsePeriod(latest.record.period);
    if (!period) {
        error = "the database's latest period " + latest.record.period + " is not a period";
        return false;
    }
    holdLatest(latest, *period);
    return true;
}

DrawStatus DrawFeed::status() const {
    std::scoped_lock lock(m_statusMutex);
    // Before any draw is held, the status names only the coming draw: the one after the
    // timetable's latest period at the clock's now.
    if (m_latest.record.period.empty()) {
        const DrawPeriod next = nextPeriod(m_schedule.latestTimetablePeriod(m_clock.nowSeconds()));
        return {{}, comingDraw({next, m_schedule.timetableTime(next)})};
    }
    return {m_latest.record, m_next};
}

std::string DrawFeed::newestPeriod() const {
    std::scoped_lock lock(m_statusMutex);
    return m_latest.record.period;
}

StoredDraw DrawFeed::makeDraw(const DrawPeriod& period, int64_t at) {
    StoredDraw draw;
    draw.record.extra = kDrawExtra;
    draw.record.period = periodText(period);
    draw.record.drawTime = formatWallTime(utcToWall(m_clock, at));
    draw.record.numbers = rollDice(m_random);
    draw.record.seed = makeSeed(m_random);
    draw.drawnAt = at;
    return draw;
}

void DrawFeed::holdLatest(const StoredDraw& latest, const DrawPeriod& period) {
    // The coming draw is worked out before the lock, and the three fields change together under
    // it, so status() never sees one updated without the others.
    const DrawRecord next = comingDraw(m_schedule.following(period, latest.drawnAt));
    std::scoped_lock lock(m_statusMutex);
    m_latest = latest;
    m_latestPeriod = period;
    m_next = next;
}

// The numbers are empty and the seed is 0 because this draw is not made yet.
DrawRecord DrawFeed::comingDraw(const ScheduledDraw& next) const {
    return DrawRecord{std::string(kDrawExtra), periodText(next.period),
                      formatWallTime(utcToWall(m_clock, next.at)), "", 0};
}

}  // namespace k3
