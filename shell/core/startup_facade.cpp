/*
 * Each step builds a fresh controller on the shared AppState, runs it once and returns its result;
 * only the state outlives the call.
 */
#include "shell/core/startup_facade.h"

#include "shell/core/app_init_controller.h"
#include "shell/core/app_start_controller.h"

namespace k3 {

bool StartupFacade::prepare(PlanView& planBox) {
    AppInitController controller(m_state);
    return controller.setup(planBox);
}

bool StartupFacade::start() {
    AppStartController controller(m_state);
    return controller.start();
}

}  // namespace k3
