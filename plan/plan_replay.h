// A plan replayed on a saved draw table without a window, in the window's order of calls: the
// plan added as at start-up, a reload from the older draws, then the newest ones arriving live.
#pragma once

#include "draws/draw_record.h"
#include "plan/plan_controller.h"
#include "plan/plan_record.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace k3 {

// Where the seed of a draw that arrives live comes from.
enum class LiveSeeds {
    TickCount,  // the clock's tick count, as in the window
    DrawTimes,  // the draw's own time (drawTick): the same draws always give the same plan
};

// A live draw's tick taken from the draw: its Beijing time in milliseconds since 1970, cut to
// 32 bits as the tick count is; the draw's seed when its time cannot be read; 1 in place of 0,
// which the plan engine reads as no seed.
uint32_t drawTick(const DrawRecord& draw);

struct PlanReplayRequest {
    std::string spec = "独胆定1码";  // also the plan's name
    int32_t periods = 3;
    std::size_t live = 0;  // the newest draws that arrive one by one after the start-up
    HistoryReplay replay = HistoryReplay::WithNextNumbers;
    LiveSeeds liveSeeds = LiveSeeds::TickCount;
};

struct PlanReplay {
    std::string planBox;  // the plan box text, byte for byte
    PlanRecord plan;      // the plan's rows at the end
};

// table holds one draw a row, newest first, as the service sends it. The draws after the live
// newest ones become the 50-draw start-up history (empty records when there are fewer). Fails
// when the plan engine does not know the plan asked for.
Result<PlanReplay> replayPlan(const PlanReplayRequest& request,
                              const std::vector<std::vector<std::string>>& table, Clock& clock,
                              MessageBoxes& messages);

}  // namespace k3
