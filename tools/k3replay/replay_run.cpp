// The replay itself is the plan engine's; this maps the command line onto it.
#include "tools/k3replay/replay_run.h"

#include "plan/plan_replay.h"
#include "stats/honest_plan.h"

#include <algorithm>
#include <iterator>

namespace k3 {

ReplayResult runReplay(const ReplayOptions& options, const DrawTable& table, Clock& clock,
                       MessageBoxes& messages) {
    if (options.page) {
        std::vector<DrawRecord> draws;
        std::transform(table.begin(), table.end(), std::back_inserter(draws), fromTableRow);
        HonestPlan plan = honestPlan(options.spec, options.periods, draws);
        return {std::move(plan.planBox), std::move(plan.error)};
    }
    const PlanReplayRequest request{options.spec, options.periods, options.live,
                                    options.honest ? HistoryReplay::Honest : HistoryReplay::WithNextNumbers};
    PlanReplay replay = replayPlan(request, table, clock, messages);
    return {std::move(replay.planBox), std::move(replay.error)};
}

}  // namespace k3
