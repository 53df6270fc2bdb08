/*
 * Keeps histories keyed by the count they were fetched for, each newest first, and lets every new
 * draw be pushed onto all of them, each capped at its count.
 */
#include "shell/core/fetched_histories.h"

#include <cstddef>

namespace k3 {

const std::vector<DrawRecord>* FetchedHistories::find(int count) const {
    const auto found = m_byCount.find(count);
    return found == m_byCount.end() ? nullptr : &found->second;
}

void FetchedHistories::store(int count, const std::vector<DrawRecord>& draws) { m_byCount[count] = draws; }

void FetchedHistories::addNewest(const DrawRecord& draw) {
    for (auto& [count, draws] : m_byCount) {
        // A history whose front already has this period is skipped, so repeating a draw adds
        // nothing.
        if (!draws.empty() && draws.front().period == draw.period) continue;
        draws.insert(draws.begin(), draw);
        if (draws.size() > static_cast<std::size_t>(count)) draws.pop_back();
    }
}

}  // namespace k3
