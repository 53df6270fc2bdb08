// Every draw arrives live after an empty start-up history, so no row is ever chosen knowing its
// outcome, and no row's seed depends on when or where the replay runs.
#include "stats/honest_plan.h"

#include "plan/plan_replay.h"
#include "platform/clock.h"
#include "platform/message_box.h"

#include <algorithm>
#include <iterator>

namespace k3 {
namespace {

// A replay that parses no formula text has nothing to report.
class NoMessages final : public MessageBoxes {
public:
    void showMessage(std::string_view) override {}
    bool askOkCancel(std::string_view) override { return false; }
};

}  // namespace

Result<HonestPlan> honestPlan(const std::string& spec, int32_t periods,
                              const std::vector<DrawRecord>& draws) {
    const std::size_t count = std::min(draws.size(), kHonestPlanDraws);
    std::vector<std::vector<std::string>> table;
    table.reserve(count);
    std::transform(draws.begin(), draws.begin() + static_cast<std::ptrdiff_t>(count),
                   std::back_inserter(table), toTableRow);
    // Only the empty start-up history's placeholder draw reads the clock, and it changes no plan.
    FakeClock unused;
    NoMessages messages;
    Result<PlanReplay> replay = replayPlan(
        {spec, periods, count, HistoryReplay::Honest, LiveSeeds::DrawTimes}, table, unused, messages);
    if (!replay.ok()) {
        return Failure{replay.error()};
    }
    PlanReplay& replayed = replay.value();
    const PlanFigures figures = planFigures(replayed.plan);
    return HonestPlan{std::move(replayed.planBox), std::move(replayed.plan), figures};
}

}  // namespace k3
