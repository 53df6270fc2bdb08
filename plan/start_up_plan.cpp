/*
 * Adds the plan first, then always applies the start-up settings; only addPlan's result decides
 * the return value.
 */
#include "plan/start_up_plan.h"

namespace k3 {

bool addStartUpPlan(PlanManager& manager, std::string_view spec, std::string_view title,
                    int32_t formulaPeriods) {
    const bool added = manager.addPlan(spec, title, formulaPeriods);
    manager.setMaxRows(0);
    manager.setHitRate(kStartUpHitRate);
    manager.setClearAfterLosses(0);
    return added;
}

}  // namespace k3
