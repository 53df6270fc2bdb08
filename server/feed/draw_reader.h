// The reads of the players' calls, the pages and the admin list: answered from the recent draws
// the service holds when they settle the question, from the store otherwise. Every store read
// tells the store's health how it went.
#pragma once

#include "server/store/draw_store.h"
#include "server/store/store_health.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k3 {

class RecentDraws;

class DrawReader {
public:
    DrawReader(const DrawStore& store, const RecentDraws& recent, StoreHealth& health);

    // As DrawStore's reads.
    DrawsRead latest(int count) const;
    // The newest count draws when they are held in memory, never asking the store: for answers
    // made on a connection's own thread.
    std::optional<std::vector<StoredDraw>> heldLatest(int count) const;
    DrawsRead ofDay(std::string_view day) const;
    DrawRead find(std::string_view period) const;
    DrawsRead findMany(const std::vector<std::string>& periods) const;
    DrawsRead from(std::string_view period, int count) const;
    // Always from the store.
    CorrectionsRead corrections(std::string_view period) const;

private:
    // The held answer when there is one, else the store's.
    template <typename Value, typename Held, typename Stored>
    StoreRead<Value> heldOrStored(const Held& held, const Stored& stored) const;

    const DrawStore& m_store;
    const RecentDraws& m_recent;
    StoreHealth& m_health;
};

// A store read that tells health how it went, and is marked as under way while it lasts.
template <typename Read>
auto watchedRead(StoreHealth& health, const Read& read) -> decltype(read()) {
    const StoreHealth::Call call(health);
    auto result = read();
    if (result.failed) {
        health.readFailed(result.error);
    } else {
        health.readSucceeded();
    }
    return result;
}

}  // namespace k3
