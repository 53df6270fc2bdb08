// The replay itself is the plan engine's; this maps the command line onto it.
#include "tools/k3replay/replay_run.h"

#include "plan/plan_replay.h"
#include "stats/honest_plan.h"

#include <algorithm>
#include <iterator>

namespace k3 {

// Two paths: --page converts the whole table to DrawRecords and asks honestPlan for its plan box,
// leaving clock, messages, live and honest unused; otherwise replayPlan runs the start-up, reload
// and live replay.
Result<std::string> runReplay(const ReplayOptions& options, const DrawTable& table, Clock& clock,
                              MessageBoxes& messages) {
    if (options.page) {
        std::vector<DrawRecord> draws;
        std::transform(table.begin(), table.end(), std::back_inserter(draws), fromTableRow);
        Result<HonestPlan> plan = honestPlan(options.spec, options.periods, draws);
        if (!plan.ok()) return Failure{plan.error()};
        return std::move(plan.value().planBox);
    }
    // --honest selects the mode in which the replay does not know the next draw's numbers.
    const PlanReplayRequest request{options.spec, options.periods, options.live,
                                    options.honest ? HistoryReplay::Honest : HistoryReplay::WithNextNumbers};
    Result<PlanReplay> replay = replayPlan(request, table, clock, messages);
    if (!replay.ok()) return Failure{replay.error()};
    return std::move(replay.value().planBox);
}

}  // namespace k3
