#include "shell/core/app_start_controller.h"

#include "plan/start_up_plan.h"

namespace k3 {

bool AppStartController::start() {
    m_state.window().splash.close();
    const ProductProfile& profile = m_state.profile();
    // A spec the manager refuses leaves the plan without rows; the start goes on all the same.
    addStartUpPlan(m_state.planManager(), profile.planName, profile.planTitle,
                   m_state.presenter().formulaPeriodsChoice());
    return loadDraws();
}

bool AppStartController::loadDraws() { return m_state.drawCycle().loadStartDraws(m_state.initInfo.advert1); }

}  // namespace k3
