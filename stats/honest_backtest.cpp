#include "stats/honest_backtest.h"

#include "draws/draw_history.h"
#include "plan/plan_replay.h"
#include "platform/clock.h"

namespace k3 {
HonestBacktest honestBacktest(const std::string& spec, int32_t periods,
                              const std::vector<std::vector<std::string>>& table, MessageBoxes& messages) {
    FakeClock clock(kBacktestFirstTick, kBacktestTickStep);
    const std::size_t live = table.size() > kStartHistorySize ? table.size() - kStartHistorySize : 0;
    PlanReplay replay = replayPlan({spec, periods, live, HistoryReplay::Honest}, table, clock, messages);
    if (!replay.planBox) return {std::nullopt, {}, {}, std::move(replay.error)};
    const PlanFigures figures = planFigures(replay.plan);
    return {figures, std::move(replay.plan), std::move(*replay.planBox), {}};
}

}  // namespace k3
