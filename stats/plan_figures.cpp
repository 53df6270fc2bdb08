// Counts come from the plan box's own statistics, so both always agree on the same rows.
#include "stats/plan_figures.h"

#include "plan/plan_statistics.h"

#include <algorithm>

namespace k3 {

// Totals and the hit rate come from countRows, so they match the plan box. The loop then walks the
// rows in order and skips waiting ones. For example, Hit, Waiting, Hit, Miss gives longestHits 2,
// current Misses and currentLength 1.
PlanFigures planFigures(const PlanRecord& record) {
    PlanFigures figures;
    const PlanStatistics counts = countRows(record);
    figures.total = counts.total;
    figures.hits = counts.hits;
    figures.misses = counts.misses;
    figures.rate = hitRateText(counts.hits, counts.total);
    for (const PlanRow& row : record.rows) {
        if (row.state == RowState::Waiting) continue;
        const StreakKind kind = row.state == RowState::Hit ? StreakKind::Hits : StreakKind::Misses;
        // current starts as None and currentLength as 0, so the first settled row always starts a
        // run of 1.
        figures.currentLength = kind == figures.current ? figures.currentLength + 1 : 1;
        figures.current = kind;
        int32_t& longest = kind == StreakKind::Hits ? figures.longestHits : figures.longestMisses;
        longest = std::max(longest, figures.currentLength);
    }
    return figures;
}

std::string streakText(StreakKind kind, int32_t length) {
    switch (kind) {
        case StreakKind::Hits:
            return "连中" + std::to_string(length) + "期";
        case StreakKind::Misses:
            return "连挂" + std::to_string(length) + "期";
        case StreakKind::None:
            break;
    }
    // None falls through to here: no row has settled, so there is no run to name.
    return "无";
}

}  // namespace k3
