// The honest backtest: the plan replayed on recent draws without ever knowing the next draw's
// numbers, so its hit rate says what the plan would really have done. It is k3replay's honest
// replay on the same draws with a fixed tick clock, so the figures repeat for the same draws.
#pragma once

#include "draws/draw_record.h"
#include "plan/plan_record.h"
#include "stats/plan_figures.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace k3 {

// The tick clock of the draws replayed as live ones: k3replay --ticks 1000,7.
inline constexpr uint32_t kBacktestFirstTick = 1000;
inline constexpr uint32_t kBacktestTickStep = 7;

struct HonestBacktest {
    std::optional<PlanFigures> figures;  // none when the plan spec is not known
    PlanRecord plan;                     // the replayed rows
    std::string planBox;                 // the plan box text the replay ends with
    std::string error;
    // What the plan engine would have put in a message box. It reports only on formula texts,
    // which a replay never parses, so this stays empty unless the engine changes.
    std::vector<std::string> engineMessages;
};

// draws: newest first, as the service sends them. The oldest 50 are the start-up history, the
// rest arrive live: k3replay --honest --ticks 1000,7 --live <draws − 50>.
HonestBacktest honestBacktest(const std::string& spec, int32_t periods, const std::vector<DrawRecord>& draws);

}  // namespace k3
