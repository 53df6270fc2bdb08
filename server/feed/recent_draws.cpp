// Readers take the held draws under the lock and work on them after it; a change makes a new set.
#include "server/feed/recent_draws.h"

#include <algorithm>
#include <unordered_set>

namespace k3 {
namespace {

// Strict order for a newest-first vector: a goes before b when its period is greater. Periods
// compare as text, so lower_bound over the held draws finds a draw's place only while periods of
// equal length sort the way their draws do.
bool newerFirst(const StoredDraw& a, const StoredDraw& b) { return a.record.period > b.record.period; }

}  // namespace

// When whole, the store has no draws beyond the held ones, so every period is settled. Otherwise
// the held draws are the store's newest unbroken run, so a period at or after the oldest held one
// (draws.back()) is settled. Empty and not whole settles nothing.
bool RecentDraws::Held::covers(std::string_view period) const {
    return whole || (!draws.empty() && period >= draws.back().record.period);
}

// The new set is built before the lock is taken, so the lock covers only the pointer swap. A read
// of fewer than kCapacity draws means the store had no more, so the set is whole: 120 draws give
// whole, while exactly 500 may have left older ones behind.
void RecentDraws::replace(std::vector<StoredDraw> newestFirst) {
    auto held = std::make_shared<Held>();
    held->whole = newestFirst.size() < kCapacity;
    held->draws = std::move(newestFirst);
    std::scoped_lock lock(m_mutex);
    m_held = std::move(held);
}

// Copy, edit, publish: readers that already took the old set keep it unchanged. The lock is held
// for the whole edit so that two adds cannot each copy the same set and lose one another's draws.
// Before replace() nothing is held, so nothing is added.
void RecentDraws::add(const std::vector<StoredDraw>& stored) {
    std::scoped_lock lock(m_mutex);
    if (!m_held) {
        return;
    }
    auto held = std::make_shared<Held>(*m_held);
    for (const StoredDraw& draw : stored) {
        if (!held->covers(draw.record.period)) {
            continue;  // older than the held draws: the store has others between
        }
        // The first held draw not newer than this one is where it belongs to keep newest-first
        // order. An equal period there means new numbers for a held draw, so it is overwritten and
        // each period stays held once.
        auto place = std::lower_bound(held->draws.begin(), held->draws.end(), draw, newerFirst);
        if (place != held->draws.end() && place->record.period == draw.record.period) {
            *place = draw;
        } else {
            held->draws.insert(place, draw);
        }
    }
    // Dropping the oldest past capacity leaves stored draws that are not held. For example, 500
    // held plus 1 new gives 501, and resizing to 500 drops the oldest, so the set can no longer be
    // whole.
    if (held->draws.size() > kCapacity) {
        held->draws.resize(kCapacity);
        held->whole = false;
    }
    m_held = std::move(held);
}

bool RecentDraws::isLoaded() const { return held() != nullptr; }

// The shared_ptr is copied under the lock; callers then read their own set without the lock while
// add and replace publish new ones.
std::shared_ptr<const RecentDraws::Held> RecentDraws::held() const {
    std::scoped_lock lock(m_mutex);
    return m_held;
}

// A negative count is taken as 0, which gives an empty list. Asking past the held draws is settled
// only when they are the whole store: with 500 held and not whole, 600 gives nullopt; with 30 held
// and whole, 50 gives the 30.
std::optional<std::vector<StoredDraw>> RecentDraws::latest(int count) const {
    const auto held = this->held();
    const auto wanted = static_cast<size_t>(std::max(count, 0));
    if (!held || (wanted > held->draws.size() && !held->whole)) {
        return std::nullopt;
    }
    const auto end = held->draws.begin() + static_cast<std::ptrdiff_t>(std::min(wanted, held->draws.size()));
    return std::vector<StoredDraw>(held->draws.begin(), end);
}

// A day's periods are taken as the day followed by three digits, from "000" to "999". Covering the
// first of them means every stored draw of that day is held. The result is newest first and may be
// empty.
std::optional<std::vector<StoredDraw>> RecentDraws::ofDay(std::string_view day) const {
    const auto held = this->held();
    const std::string first = std::string(day) + "000";
    const std::string last = std::string(day) + "999";
    if (!held || !held->covers(first)) {
        return std::nullopt;
    }
    std::vector<StoredDraw> draws;
    for (const StoredDraw& draw : held->draws) {
        if (draw.record.period >= first && draw.record.period <= last) {
            draws.push_back(draw);
        }
    }
    return draws;
}

// The outer nullopt means the held draws cannot settle it; an empty inner value means they settle
// that no draw of that period is stored.
std::optional<std::optional<StoredDraw>> RecentDraws::find(std::string_view period) const {
    const auto held = this->held();
    if (!held || !held->covers(period)) {
        return std::nullopt;
    }
    for (const StoredDraw& draw : held->draws) {
        if (draw.record.period == period) {
            return std::optional<StoredDraw>(draw);
        }
    }
    return std::optional<StoredDraw>();
}

// Every period asked for must be covered, and an empty list is settled with an empty result. The
// set views the caller's strings, which outlive it. Draws come in held order (newest first), not
// in the order asked, and a repeated period gives one draw.
std::optional<std::vector<StoredDraw>> RecentDraws::findMany(const std::vector<std::string>& periods) const {
    const auto held = this->held();
    if (!held || !std::all_of(periods.begin(), periods.end(), [&](const std::string& p) { return held->covers(p); })) {
        return std::nullopt;
    }
    const std::unordered_set<std::string_view> wanted(periods.begin(), periods.end());
    std::vector<StoredDraw> draws;
    for (const StoredDraw& draw : held->draws) {
        if (wanted.contains(draw.record.period)) {
            draws.push_back(draw);
        }
    }
    return draws;
}

// The walk runs from the oldest held draw toward the newest, so the result is oldest first,
// beginning at the first draw not older than period and stopping at count draws. A count of 0 or
// less gives an empty list.
std::optional<std::vector<StoredDraw>> RecentDraws::from(std::string_view period, int count) const {
    const auto held = this->held();
    if (!held || !held->covers(period)) {
        return std::nullopt;
    }
    std::vector<StoredDraw> draws;
    for (auto draw = held->draws.rbegin(); draw != held->draws.rend() && std::ssize(draws) < count; ++draw) {
        if (draw->record.period >= period) {
            draws.push_back(*draw);
        }
    }
    return draws;
}

}  // namespace k3
