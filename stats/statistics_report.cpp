/*
 * Builds the whole statistics report in one pass. The draw window is read first, and every later
 * figure except the plan box's uses its records or draws. The backtest, omissions, sums and
 * per-number series therefore all cover the same draws. windowNote turns that same window into the
 * line saying what the figures rest on.
 */
#include "stats/statistics_report.h"

#include "stats/honest_backtest.h"

namespace k3 {

StatisticsReport computeStatistics(const StatisticsRequest& request) {
    StatisticsReport report;
    report.window = readDrawWindow(request.draws, request.wanted);
    HonestBacktest backtest = honestBacktest(request.spec, request.periods, report.window.records);
    report.honest = backtest.figures;
    report.honestError = std::move(backtest.error);
    report.engineMessages = std::move(backtest.engineMessages);
    report.box = planFigures(request.boxPlan);
    report.omissions = numberOmissions(report.window.draws);
    report.sums = sumSeries(report.window.draws);
    // Slot number-1 holds that number's series, so slot 0 is number 1 and slot 5 is number 6, as
    // in omissions.
    for (int number = 1; number <= kDieFaces; ++number) {
        report.omissionSeries[static_cast<std::size_t>(number - 1)] =
            omissionSeries(report.window.draws, number);
    }
    return report;
}

std::string windowNote(const DrawWindow& window) {
    const std::string have = std::to_string(window.draws.size());
    // With wanted 100 and 37 draws read, have is "37" and the first text is used; with 100 or more
    // draws, the second.
    std::string note = window.draws.size() < window.wanted
                           ? "只有" + have + "期开奖数据，按现有" + have + "期统计"
                           : "统计最近" + have + "期";
    if (window.unreadable > 0) note += "；跳过无法读取的记录" + std::to_string(window.unreadable) + "行";
    if (window.gaps > 0) note += "；缺期" + std::to_string(window.gaps) + "处";
    return note;
}

}  // namespace k3
