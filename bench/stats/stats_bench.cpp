// Speed of the statistics window's figures: everything computed for 500 and for 50 draws (the
// honest backtest, the plan box's figures, 遗漏 and the chart's series), and the honest
// backtest alone, which is most of it.
#include "stats/honest_backtest.h"
#include "stats/statistics_report.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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

// count draws, newest first, 82 a day, dice and seeds from a fixed sequence.
Table draws(int count) {
    Table table(static_cast<std::size_t>(count));
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7fff;
    };
    for (int i = 0; i < count; ++i) {
        char period[32];
        std::snprintf(period, sizeof period, "202612%02d%03d", 1 + i / 82, 1 + i % 82);
        const std::string numbers = std::to_string(1 + next() % 6) + "," + std::to_string(1 + next() % 6) +
                                    "," + std::to_string(1 + next() % 6);
        table[static_cast<std::size_t>(count - 1 - i)] = {"jl", period, "2026-12-01 08:40:00", numbers,
                                                          std::to_string(1 + next())};
    }
    return table;
}

// The plan box's rows after a window has run a while.
PlanRecord boxPlan(const Table& table) {
    SilentMessages messages;
    return honestBacktest("独胆定1码", 3, table, messages).plan;
}

void computeAll(benchmark::State& state) {
    const Table table = draws(static_cast<int>(state.range(0)));
    const PlanRecord box = boxPlan(table);
    SilentMessages messages;
    for (auto _ : state) {
        StatisticsReport report = computeStatistics({table, table.size(), "独胆定1码", 3, box}, messages);
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(computeAll)->Arg(500)->Arg(50)->Unit(benchmark::kMillisecond);

void honestBacktestOnly(benchmark::State& state) {
    const Table table = draws(static_cast<int>(state.range(0)));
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
