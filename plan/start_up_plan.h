// The plan a fresh start shows: the window adds it at start-up and k3replay replays it, so both
// set it up here alike.
#pragma once

#include "plan/plan_manager.h"

#include <cstdint>
#include <string_view>

namespace k3 {

// The hit rate a fresh start works with.
inline constexpr int32_t kStartUpHitRate = 80;

// Adds the plan described by the plan text under title and gives the manager the start-up
// settings: no row limit, the start-up hit rate, no clearing after losses. False when the manager
// refuses the plan text; the settings are made all the same.
bool addStartUpPlan(PlanManager& manager, std::string_view spec, std::string_view title,
                    int32_t formulaPeriods);

}  // namespace k3
