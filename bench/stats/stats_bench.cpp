// Speed of the statistics window's figures: everything computed for 500 and for 50 draws (the
// honest backtest, the plan box's figures, 遗漏 and the chart's series), and the honest
// backtest alone, which is most of it.
#include "stats/honest_backtest.h"
#include "stats/statistics_report.h"
#include "tests/support/made_up_draws.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace k3 {
namespace {

using Table = std::vector<std::vector<std::string>>;

class SilentMessages final : public MessageBoxes {
public:
    void showMessage(std::string_view) override {}
    bool askOkCancel(std::string_view) override { return false; }
};

// The plan box's rows after a window has run a while.
PlanRecord boxPlan(const Table& table) {
    SilentMessages messages;
    return honestBacktest("独胆定1码", 3, table, messages).plan;
}

void computeAll(benchmark::State& state) {
    const Table table = test::madeUpDrawRows(static_cast<int>(state.range(0)));
    const PlanRecord box = boxPlan(table);
    SilentMessages messages;
    for (auto _ : state) {
        StatisticsReport report = computeStatistics({table, table.size(), "独胆定1码", 3, box}, messages);
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(computeAll)->Arg(500)->Arg(50)->Unit(benchmark::kMillisecond);

void honestBacktestOnly(benchmark::State& state) {
    const Table table = test::madeUpDrawRows(static_cast<int>(state.range(0)));
    SilentMessages messages;
    for (auto _ : state) {
        HonestBacktest backtest = honestBacktest("独胆定1码", 3, table, messages);
        benchmark::DoNotOptimize(backtest);
    }
}
BENCHMARK(honestBacktestOnly)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace k3

BENCHMARK_MAIN();
