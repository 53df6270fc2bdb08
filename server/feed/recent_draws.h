// The newest draws of the store, held in memory so that the players' calls are answered without
// the database, also while it cannot be reached. A question is answered only when the held draws
// settle it: every stored draw from its period on is among them.
#pragma once

#include "server/store/draw_store.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k3 {

class RecentDraws {
public:
    // Enough for every window's history of 50 and the statistics window's 500.
    static constexpr size_t kCapacity = 500;

    // The store's newest draws, newest first, as a read of up to kCapacity gave them.
    void replace(std::vector<StoredDraw> newestFirst);
    // Draws this service stored (new ones, or new numbers of a held period).
    void add(const std::vector<StoredDraw>& stored);
    // Whether replace() has been called: before, nothing is answered.
    bool isLoaded() const;

    // Each nullopt when the held draws cannot settle it; see DrawStore for the answers.
    std::optional<std::vector<StoredDraw>> latest(int count) const;
    std::optional<std::vector<StoredDraw>> ofDay(std::string_view day) const;
    std::optional<std::optional<StoredDraw>> find(std::string_view period) const;
    std::optional<std::vector<StoredDraw>> findMany(const std::vector<std::string>& periods) const;
    std::optional<std::vector<StoredDraw>> from(std::string_view period, int count) const;

private:
    struct Held {
        std::vector<StoredDraw> draws;  // newest first
        bool whole = false;             // the store holds no other draws

        // Whether every stored draw of this period or a later one is held.
        bool covers(std::string_view period) const;
    };

    std::shared_ptr<const Held> held() const;

    mutable std::mutex m_mutex;
    std::shared_ptr<const Held> m_held;  // replaced whole, so that readers work on a copy of their own
};

}  // namespace k3
