// How long the statistics window takes from the click to shown and painted: opened for the first
// time over the window's 50 draws, and opened again with 500 draws already fetched (the figures
// are taken again on every opening).
#include "shell/statistics/statistics_window.h"
#include "tests/stats/draw_records.h"
#include "tests/support/made_up_draws.h"

#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

namespace {

using Draws = std::vector<k3::DrawRecord>;

// The main window's 50 draws and a service that has 500.
class BenchFeed final : public k3::StatisticsFeed {
public:
    k3::StatisticsInputs inputs() const override {
        k3::StatisticsInputs inputs;
        inputs.draws = Draws(m_all.begin(), m_all.begin() + 50);
        inputs.spec = "独胆定1码";
        return inputs;
    }
    k3::DrawFetcher fetcher() const override {
        return [draws = m_all](int32_t count, const std::atomic<bool>&) -> k3::Result<Draws> {
            return Draws(draws.begin(), draws.begin() + count);
        };
    }

private:
    Draws m_all = k3::test::drawRecords(k3::test::madeUpDrawRows(500));
};

// What a click on the statistics button does once the window exists.
void open(k3::StatisticsWindow& window) {
    window.show();
    window.raise();
    window.refresh();
    QApplication::processEvents();
}

void BM_FirstOpenOver50Draws(benchmark::State& state) {
    BenchFeed feed;
    for (auto _ : state) {
        k3::StatisticsWindow window(feed);
        open(window);
        benchmark::DoNotOptimize(window.report());
    }
}
BENCHMARK(BM_FirstOpenOver50Draws)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstOpenOver50Draws)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenWith500DrawsFetched(benchmark::State& state) {
    BenchFeed feed;
    k3::StatisticsWindow window(feed);
    open(window);
    window.findChild<QComboBox*>(QStringLiteral("组合框_统计期数"))->setCurrentIndex(3);
    while (window.isFetching()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!window.report() || window.report()->window.draws.size() != 500) {
        state.SkipWithError("the 500 draws did not arrive");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        window.hide();
        QApplication::processEvents();
        state.ResumeTiming();
        open(window);
    }
}
BENCHMARK(BM_OpenWith500DrawsFetched)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
