// The figures of one plan's rows: what the plan box counts, plus the runs of hits and misses
// (连中 / 连挂) that players follow.
#pragma once

#include "plan/plan_record.h"

#include <cstdint>
#include <string>

namespace k3 {

enum class StreakKind { None, Hits, Misses };

struct PlanFigures {
    int32_t total = 0;  // rows, waiting ones included, as the plan box counts them
    int32_t hits = 0;
    int32_t misses = 0;
    std::string rate;  // percent, written as the plan box writes it
    int32_t longestHits = 0;
    int32_t longestMisses = 0;
    StreakKind current = StreakKind::None;  // the run the latest settled rows form
    int32_t currentLength = 0;

    bool operator==(const PlanFigures&) const = default;
};

// Rows are read oldest first; waiting rows neither extend nor break a run.
PlanFigures planFigures(const PlanRecord& record);

// "连中3期", "连挂2期", or "无" before any row has settled.
std::string streakText(StreakKind kind, int32_t length);

}  // namespace k3
