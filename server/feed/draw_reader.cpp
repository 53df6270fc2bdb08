// The store is asked only for what lies outside the held draws (an older day, a long list from an
// old period) or before they are loaded.
#include "server/feed/draw_reader.h"

#include "server/feed/recent_draws.h"

namespace k3 {

DrawReader::DrawReader(const DrawStore& store, const RecentDraws& recent, StoreHealth& health)
    : m_store(store), m_recent(recent), m_health(health) {}

// held returns an engaged optional when the recent draws settle the question. That answer goes out
// without touching the store or the health. Otherwise the store read is wrapped in watchedRead. As
// a result, only real store reads mark the health as reached or failed.
template <typename Value, typename Held, typename Stored>
StoreRead<Value> DrawReader::heldOrStored(const Held& held, const Stored& stored) const {
    if (std::optional<Value> answer = held()) {
        return StoreRead<Value>::of(std::move(*answer));
    }
    return watchedRead(m_health, stored);
}

DrawsRead DrawReader::latest(int count) const {
    return heldOrStored<std::vector<StoredDraw>>([&] { return m_recent.latest(count); },
                                                 [&] { return m_store.latest(count); });
}

// Returns nullopt instead of falling back to the store. A caller on a connection's own thread
// therefore never waits on the database.
std::optional<std::vector<StoredDraw>> DrawReader::heldLatest(int count) const { return m_recent.latest(count); }

DrawsRead DrawReader::ofDay(std::string_view day) const {
    return heldOrStored<std::vector<StoredDraw>>([&] { return m_recent.ofDay(day); },
                                                 [&] { return m_store.ofDay(day); });
}

DrawRead DrawReader::find(std::string_view period) const {
    return heldOrStored<std::optional<StoredDraw>>([&] { return m_recent.find(period); },
                                                   [&] { return m_store.find(period); });
}

DrawsRead DrawReader::findMany(const std::vector<std::string>& periods) const {
    return heldOrStored<std::vector<StoredDraw>>([&] { return m_recent.findMany(periods); },
                                                 [&] { return m_store.findMany(periods); });
}

DrawsRead DrawReader::from(std::string_view period, int count) const {
    return heldOrStored<std::vector<StoredDraw>>([&] { return m_recent.from(period, count); },
                                                 [&] { return m_store.from(period, count); });
}

// Nothing held can answer this, so it always reads the store, watched like the other reads.
CorrectionsRead DrawReader::corrections(std::string_view period) const {
    return watchedRead(m_health, [&] { return m_store.corrections(period); });
}

}  // namespace k3
