// The one honest plan that k3drawd's page shows every player: the newest draws replayed as if
// each arrived live, with no next numbers known, each seeded from its own draw time. The same
// draws give the same box on every replica and after every restart, and k3replay --page prints
// it from a history file.
#pragma once

#include "draws/draw_record.h"
#include "plan/plan_record.h"
#include "platform/result.h"
#include "stats/plan_figures.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace k3 {

// The plan the page shows: the window's plan.
inline constexpr std::string_view kPagePlanSpec = "独胆定1码";

// The draws the plan is made over: as many as the window's start-up history.
inline constexpr std::size_t kHonestPlanDraws = 50;

// Shown under the box: why its rate is lower than the window's.
inline constexpr std::string_view kHonestPlanNote =
    "本计划每一期的预测都在该期开奖之前作出，中奖率是真实的；"
    "客户端的计划框在重建历史时已知下一期的开奖号码，所以它显示的中奖率更高。";

struct HonestPlan {
    std::string planBox;  // the plan box text, byte for byte
    PlanRecord plan;
    PlanFigures figures;
};

// draws: newest first, as the service sends them; the newest kHonestPlanDraws are replayed.
// Fails when the plan engine does not know the plan asked for.
Result<HonestPlan> honestPlan(const std::string& spec, int32_t periods, const std::vector<DrawRecord>& draws);

}  // namespace k3
