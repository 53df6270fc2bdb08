// The replay runs without a window: whatever the engine would show in a message box is kept in
// the result instead, so the statistics never open a box of their own.
#include "stats/honest_backtest.h"

#include "draws/draw_history.h"
#include "plan/plan_replay.h"
#include "platform/clock.h"
#include "platform/message_box.h"

namespace k3 {
namespace {

class KeptMessages final : public MessageBoxes {
public:
    explicit KeptMessages(std::vector<std::string>& kept) : m_kept(kept) {}
    void showMessage(std::string_view text) override { m_kept.emplace_back(text); }
    // No one is there to agree.
    bool askOkCancel(std::string_view text) override {
        showMessage(text);
        return false;
    }

private:
    std::vector<std::string>& m_kept;
};

}  // namespace

HonestBacktest honestBacktest(const std::string& spec, int32_t periods, const std::vector<DrawRecord>& draws) {
    FakeClock clock(kBacktestFirstTick, kBacktestTickStep);
    std::vector<std::vector<std::string>> table;
    table.reserve(draws.size());
    for (const DrawRecord& draw : draws) table.push_back(toTableRow(draw));
    const std::size_t live = draws.size() > kStartHistorySize ? draws.size() - kStartHistorySize : 0;
    HonestBacktest result;
    KeptMessages messages(result.engineMessages);
    Result<PlanReplay> replay =
        replayPlan({spec, periods, live, HistoryReplay::Honest}, table, clock, messages);
    if (!replay.ok()) {
        result.error = replay.error();
        return result;
    }
    result.figures = planFigures(replay.value().plan);
    result.plan = std::move(replay.value().plan);
    result.planBox = std::move(replay.value().planBox);
    return result;
}

}  // namespace k3
