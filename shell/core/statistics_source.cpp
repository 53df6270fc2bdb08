// Reads the program's state only on the window thread; the fetcher is the one thing that runs
// elsewhere, on its own copy of the service client.
#include "shell/core/statistics_source.h"

#include "shell/core/app_state.h"
#include "shell/core/notice_settings.h"

namespace k3 {

StatisticsInputs statisticsInputs(AppState& state) {
    StatisticsInputs inputs;
    const DrawHistory& history = state.drawHistory;
    for (std::size_t position = 1; position <= history.size(); ++position) {
        const DrawRecord& draw = history.at(position);
        // Empty records only fill the history up to its size; they are no draws.
        if (draw.period.empty()) continue;
        inputs.draws.push_back(draw);
    }
    const std::string& planName = state.planController().planName();
    state.planManager().copyPlan(planName, inputs.boxPlan);
    inputs.spec = planName;
    inputs.periods = state.formulaPeriods;
    return inputs;
}

DrawFetcher serviceDrawFetcher(AppState& state) {
    return [client = state.serviceClient()](
               int32_t count, const std::atomic<bool>& abort) mutable -> Result<std::vector<DrawRecord>> {
        client.setTransferControl(TransferControl{nullptr, &abort});
        const Result<DrawTable> table = client.selectDraw(count);
        if (!table.ok()) return Failure{table.error()};
        // The service's rows are read into records here, once; the statistics see only records.
        std::vector<DrawRecord> draws;
        draws.reserve(table.value().size());
        for (const std::vector<std::string>& row : table.value()) draws.push_back(fromTableRow(row));
        return draws;
    };
}

std::vector<Notice> noticesOfDraw(AppState& state, const DrawRecord& draw) {
    PlanRecord plan;
    state.planManager().copyPlan(state.planController().planName(), plan);
    const std::string label = state.planManager().periodLabel(draw.period, 0);
    return drawNotices(draw, plan, label, readNoticeSwitches(state.settings()));
}

}  // namespace k3
