// The longer histories a statistics window fetched, by count, kept up to date as draws arrive so
// that they need not be fetched again.
#pragma once

#include "draws/draw_record.h"

#include <map>
#include <vector>

namespace k3 {

class FetchedHistories {
public:
    // The count newest draws (newest first), or null when they were not fetched.
    const std::vector<DrawRecord>* find(int count) const;
    void store(int count, const std::vector<DrawRecord>& draws);
    // The draw goes on top of each history that lacks it; the oldest leaves.
    void addNewest(const DrawRecord& draw);

private:
    std::map<int, std::vector<DrawRecord>> m_byCount;
};

}  // namespace k3
