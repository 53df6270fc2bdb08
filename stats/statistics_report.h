// Everything the statistics window shows, computed in one call from the draws and the plan box's
// rows: the honest backtest beside the plan box's own figures, 遗漏 of each number and the series
// of the chart.
#pragma once

#include "draws/draw_record.h"
#include "plan/plan_record.h"
#include "stats/draw_window.h"
#include "stats/omission.h"
#include "stats/plan_figures.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace k3 {

// The numbers of draws a player may take the statistics over, smallest first.
inline constexpr std::array<std::size_t, 4> kStatisticsDrawCounts = {50, 100, 200, 500};

struct StatisticsRequest {
    const std::vector<DrawRecord>& draws;  // newest first, as the service sends them
    std::size_t wanted = 0;                // N: the draws to take statistics over
    std::string spec;                      // the plan on show
    int32_t periods = 3;                   // its formula periods
    const PlanRecord& boxPlan;             // the plan box's own rows
};

struct StatisticsReport {
    DrawWindow window;
    std::optional<PlanFigures> honest;  // none when the backtest could not run
    std::string honestError;
    std::vector<std::string> engineMessages;  // see HonestBacktest
    PlanFigures box;
    std::array<NumberOmission, kDieFaces> omissions{};
    std::vector<int> sums;                                   // oldest first
    std::array<std::vector<int>, kDieFaces> omissionSeries;  // per number, oldest first
};

StatisticsReport computeStatistics(const StatisticsRequest& request);

// What the figures rest on: "统计最近100期" or, with fewer draws than asked, "只有37期开奖数据，
// 按现有37期统计", followed by "；跳过无法读取的记录2行" and "；缺期1处" when there are any.
std::string windowNote(const DrawWindow& window);

}  // namespace k3
