// Speed of the statistics window's figures: everything computed for 500 and for 50 draws (the
// honest backtest, the plan box's figures, 遗漏 and the chart's series), and the honest
// backtest alone, which is most of it.
#include "stats/honest_backtest.h"
#include "stats/statistics_report.h"
#include "tests/stats/draw_records.h"
#include "tests/support/made_up_draws.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace k3 {
namespace {

// The plan box's rows after a window has run a while.
PlanRecord boxPlan(const std::vector<DrawRecord>& draws) { return honestBacktest("独胆定1码", 3, draws).plan; }

void computeAll(benchmark::State& state) {
    const std::vector<DrawRecord> draws = test::drawRecords(test::madeUpDrawRows(static_cast<int>(state.range(0))));
    const PlanRecord box = boxPlan(draws);
    for (auto _ : state) {
        StatisticsReport report = computeStatistics({draws, draws.size(), "独胆定1码", 3, box});
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(computeAll)->Arg(500)->Arg(50)->Unit(benchmark::kMillisecond);

void honestBacktestOnly(benchmark::State& state) {
    const std::vector<DrawRecord> draws = test::drawRecords(test::madeUpDrawRows(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        HonestBacktest backtest = honestBacktest("独胆定1码", 3, draws);
        benchmark::DoNotOptimize(backtest);
    }
}
BENCHMARK(honestBacktestOnly)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace k3

BENCHMARK_MAIN();
