// Follows the window's order of calls exactly, so that a replay shows what the window would.
#include "plan/plan_replay.h"

#include "draws/draw_history.h"
#include "plan/plan_manager.h"
#include "plan/plan_view.h"
#include "plan/start_up_plan.h"

#include <algorithm>

namespace k3 {

uint32_t drawTick(const DrawRecord& draw) {
    constexpr int64_t kMillisecondsPerSecond = 1000;
    const std::optional<int64_t> seconds = parseDateTimeAsUtc(draw.drawTime);
    const auto tick =
        seconds ? static_cast<uint32_t>(*seconds * kMillisecondsPerSecond) : static_cast<uint32_t>(draw.seed);
    // The plan engine takes a seed of 0 for none and skips the draw.
    return tick != 0 ? tick : 1;
}

Result<PlanReplay> replayPlan(const PlanReplayRequest& request,
                              const std::vector<std::vector<std::string>>& table, Clock& clock,
                              MessageBoxes& messages) {
    using Table = std::vector<std::vector<std::string>>;
    PlanManager manager(clock);
    if (!addStartUpPlan(manager, request.spec, request.spec, request.periods)) {
        return Failure{"not a plan spec the plan engine knows: " + request.spec};
    }

    DrawHistory history;
    const int32_t formulaPeriods = request.periods;
    const std::string betPrefix;
    StoredPlanView view;
    PlanController controller(manager, clock, messages, {history, formulaPeriods, betPrefix});
    controller.initialise(view, request.spec);

    const auto live = static_cast<Table::difference_type>(std::min(request.live, table.size()));
    history.replaceHistory(Table(table.begin() + live, table.end()), kStartHistorySize);
    controller.reload(request.periods, request.replay);

    // The box shows the same text in the end whether or not it was rewritten after each draw.
    for (auto row = table.rend() - live; row != table.rend(); ++row) {
        const DrawRecord draw = fromTableRow(*row);
        if (request.liveSeeds == LiveSeeds::DrawTimes) {
            controller.applyNewDraw(draw, static_cast<int32_t>(drawTick(draw)));
        } else {
            controller.applyNewDraw(draw);
        }
        history.insertNewest(draw);
    }
    if (live > 0) controller.refreshPlanView();
    PlanReplay result{view.text(), {}};
    manager.copyPlan(request.spec, result.plan);
    return result;
}

}  // namespace k3
