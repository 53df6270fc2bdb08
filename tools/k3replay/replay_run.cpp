// The replay itself is the plan engine's; this maps the command line onto it.
#include "tools/k3replay/replay_run.h"

#include "plan/plan_replay.h"

namespace k3 {

ReplayResult runReplay(const ReplayOptions& options, const DrawTable& table, Clock& clock,
                       MessageBoxes& messages) {
    const PlanReplayRequest request{options.spec, options.periods, options.live,
                                    options.honest ? HistoryReplay::Honest : HistoryReplay::WithNextNumbers};
    PlanReplay replay = replayPlan(request, table, clock, messages);
    return {std::move(replay.planBox), std::move(replay.error)};
}

}  // namespace k3
