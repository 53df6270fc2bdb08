// What both statistics windows take from the program's state: the draws and the plan the main
// window holds, a fetch of a longer history for a worker thread, and the notices of a new draw.
#pragma once

#include "draws/draw_record.h"
#include "shell/core/statistics_feed.h"
#include "stats/draw_notices.h"

#include <vector>

namespace k3 {

class AppState;

StatisticsInputs statisticsInputs(AppState& state);

// A copy of the service client made on the window thread; the worker owns it and shares no
// state with the main window's client.
DrawFetcher serviceDrawFetcher(AppState& state);

// The notices the draw brings with the plan on show and the switches in 配置.ini.
std::vector<Notice> noticesOfDraw(AppState& state, const DrawRecord& draw);

}  // namespace k3
