// Draws are made in batches (a restart may owe many) and stored before they become visible.
#include "server/feed/draw_feed.h"

#include "draws/draw_time.h"
#include "platform/clock.h"
#include "server/feed/random_source.h"

#include <vector>

namespace k3 {

DrawFeed::DrawFeed(DrawStore& store, const DrawSchedule& schedule, RandomSource& random, Clock& clock,
                   DrawOrigin origin, ServiceMetrics* metrics)
    : m_store(store),
      m_schedule(schedule),
      m_random(random),
      m_clock(clock),
      m_origin(origin),
      m_health(metrics),
      m_reader(store, m_recent, m_health) {}

// Only a Random origin in the Writer role makes draws; every other combination only loads what the
// store holds. A failed first read ends start with the database's message, while an empty store is
// filled by a writer and is no error for a reader.
bool DrawFeed::start(std::string& error, DrawRole role) {
    const bool writes = m_origin == DrawOrigin::Random && role == DrawRole::Writer;
    const DrawsRead newest = watchedRead(m_health, [&] { return m_store.latest(1); });
    if (newest.failed) {
        error = "cannot read the draws from the database: " + newest.error;
        return false;
    }
    if (writes && newest.value.empty() && !fillNewStore(error)) {
        return false;
    }
    // The recent draws are loaded into m_recent and the newest one is taken from there, so the
    // held draw and the cache agree.
    if (!reloadRecent()) {
        error = "cannot read the draws from the database";
        return false;
    }
    const std::optional<std::vector<StoredDraw>> latest = m_recent.latest(1);
    if (!latest->empty() && !holdStored(latest->front(), error)) {
        return false;
    }
    // A writer must hold a draw by now, because advance() continues from the held period.
    if (writes && latest->empty()) {
        error = "cannot read the draws from the database";
        return false;
    }
    if (writes) {
        advance();
    }
    return true;
}

// Another writer may fill the store at the same time; then its draws are the ones kept.
bool DrawFeed::fillNewStore(std::string& error) {
    std::vector<StoredDraw> history;
    for (const ScheduledDraw& due : m_schedule.recentDraws(m_clock.nowSeconds(), kStartHistory)) {
        history.push_back(makeDraw(due.period, due.at));
    }
    // store() returns false both for a refused write and for a conflict; either way start goes on
    // if the store now holds any draw.
    if (!store(history) && watchedRead(m_health, [&] { return m_store.latest(1); }).value.empty()) {
        error = "cannot write the first draws to the database";
        return false;
    }
    return true;
}

bool DrawFeed::store(const std::vector<StoredDraw>& made) {
    const PutOutcome outcome = [&] {
        const StoreHealth::Call call(m_health);
        // With mayCorrect false a stored period is never overwritten, so a second writer racing
        // for the same periods gets a conflict.
        return m_store.put(made, PutRules{false, "random", m_clock.nowSeconds()});
    }();
    if (outcome.failed) {
        m_health.writeFailed(outcome.error);
        return false;
    }
    m_health.writeSucceeded();
    if (outcome.conflict) {
        return false;  // another writer made these periods first; its draws are the ones kept
    }
    // The cache gains the draws only once they are committed.
    m_recent.add(made);
    return true;
}

// Returns how many draws were made or adopted. A Random writer first adopts outside changes and
// then makes the draws that are due; every other caller only looks for a newer stored draw.
int DrawFeed::look(bool writes, bool storeChanged) {
    if (writes && m_origin == DrawOrigin::Random) {
        if (storeChanged) {
            refresh(true);
        }
        return advance();
    }
    return refresh(storeChanged);
}

int DrawFeed::advance() {
    if (m_origin == DrawOrigin::Feed) {
        return refresh();
    }
    std::scoped_lock lock(m_advanceMutex);
    // Adopting a draw stored elsewhere since the last look keeps this writer from making periods
    // that already exist, which put would refuse as a conflict.
    takeNewest(false);
    if (newestPeriod().empty()) {
        // The writer before this one stopped before it filled the store.
        std::string error;
        // After filling, a forced reload makes the new draws the held ones; its 1 or 0 is what
        // advance returns.
        return fillNewStore(error) ? takeNewest(true) : 0;
    }
    const int64_t now = m_clock.nowSeconds();
    StoredDraw last;
    DrawPeriod lastPeriod;
    {
        std::scoped_lock statusLock(m_statusMutex);
        last = m_latest;
        lastPeriod = m_latestPeriod;
    }
    std::vector<StoredDraw> made;
    for (ScheduledDraw due = m_schedule.following(lastPeriod, last.drawnAt); due.at <= now;
         due = m_schedule.following(lastPeriod, last.drawnAt)) {
        last = makeDraw(due.period, m_schedule.stampFor(due.at, now));
        lastPeriod = due.period;
        made.push_back(last);
    }
    // On a conflict the held draw stays, and the next look's takeNewest adopts the other writer's
    // draws.
    if (made.empty() || !store(made)) {
        return 0;
    }
    holdLatest(last, lastPeriod);
    return static_cast<int>(made.size());
}

int DrawFeed::refresh(bool storeChanged) {
    // Shares the advance lock, so a refresh never runs in the middle of a catch-up.
    std::scoped_lock lock(m_advanceMutex);
    return takeNewest(storeChanged);
}

// The newest draw is read alone at each look; the recent draws only when something says they
// may have changed, so that a quiet look costs one short read.
int DrawFeed::takeNewest(bool storeChanged) {
    if (!storeChanged && !m_recentStale) {
        const DrawsRead newest = watchedRead(m_health, [&] { return m_store.latest(1); });
        std::scoped_lock statusLock(m_statusMutex);
        // A failed quick read marks the cache stale, so the next look skips it and reloads the
        // recent draws in full.
        if (newest.failed) {
            m_recentStale = true;
        }
        if (newest.failed || newest.value.empty() || newest.value.front() == m_latest) {
            return 0;
        }
    }
    if (!reloadRecent()) {
        return 0;
    }
    // holdStored below takes the status lock itself, so the comparison is done in its own block.
    const std::vector<StoredDraw> latest = *m_recent.latest(1);
    {
        std::scoped_lock statusLock(m_statusMutex);
        if (latest.empty() || latest.front() == m_latest) {
            return 0;
        }
    }
    std::string error;
    return holdStored(latest.front(), error) ? 1 : 0;
}

bool DrawFeed::reloadRecent() {
    DrawsRead recent =
        watchedRead(m_health, [&] { return m_store.latest(static_cast<int>(RecentDraws::kCapacity)); });
    // A failed reload keeps the previous cache but marks it stale; a good reload clears the mark.
    m_recentStale = recent.failed;
    if (!recent.failed) {
        m_recent.replace(std::move(recent.value));
    }
    return !recent.failed;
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
    draw.record.drawTime = formatBeijingTime(at);
    draw.record.numbers = rollDice(m_random);
    draw.record.seed = makeSeed(m_random);
    draw.drawnAt = at;
    return draw;
}

void DrawFeed::holdLatest(const StoredDraw& latest, const DrawPeriod& period) {
    // The three fields change together under the lock, so status() never mixes an old draw with a
    // new one.
    const DrawRecord next = comingDraw(m_schedule.following(period, latest.drawnAt));
    std::scoped_lock lock(m_statusMutex);
    m_latest = latest;
    m_latestPeriod = period;
    m_next = next;
}

DrawRecord DrawFeed::comingDraw(const ScheduledDraw& next) const {
    return DrawRecord{std::string(kDrawExtra), periodText(next.period),
                      formatBeijingTime(next.at), "", 0};
}

}  // namespace k3
