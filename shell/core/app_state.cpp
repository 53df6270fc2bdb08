/*
 * Builds the shared objects so that each is made after the objects it takes references to. The
 * plan manager and the service client come first, then the draw calls over the client, the plan
 * controller, the presenter, the draw source, and the draw cycle that uses them all. The window
 * and the product profile arrive later through attachWindow and setProductProfile.
 */
#include "shell/core/app_state.h"

#include <cassert>

#include "updater/updater_launch.h"

namespace k3 {

AppState::AppState(const AppPlatform& platform) : m_platform(platform) {
    m_planManager = std::make_unique<PlanManager>(platform.clock);
    m_serviceClient = std::make_unique<ServiceClient>(platform.clock);
    // The transfer control points at m_stopRequests, so a later stopRequests() reaches requests
    // already running in the client.
    m_serviceClient->setTransferControl(TransferControl{&platform.events, &m_stopRequests});
    m_drawCalls = std::make_unique<ServiceDrawCalls>(*m_serviceClient);
    m_planController = std::make_unique<PlanController>(
        *m_planManager, platform.clock, platform.messages,
        PlanControllerState{drawHistory, formulaPeriods, m_profile.betPrefix});
    m_presenter = std::make_unique<MainPresenter>();
    m_drawSource = std::make_unique<DrawSource>(*m_drawCalls, platform.clock);
    m_drawCycle = std::make_unique<DrawCycle>(
        DrawCycleParts{*m_drawSource, *m_drawCalls, *m_presenter, *m_planController, currentDraw, drawHistory,
                       timerTicks, formulaPeriods, platform.messages, platform.events});

    updaterPath = updaterPathIn(platform.programDirectory);
    // Runs at every start, once updaterPath is known.
    removeLeftoverUpdater(updaterPath, platform.files);
}

// Members go in reverse order of declaration: users before what they use.
AppState::~AppState() = default;

void AppState::setProductProfile(ProductProfile profile) {
    m_profile = std::move(profile);
    // The settings object is rebuilt for the new product name, replacing the one made before.
    m_settings = SettingsFile(m_profile.productName);
}

void AppState::attachWindow(const WindowParts& window) {
    // A copy of the parts is kept; its references still point at the window's own controls.
    m_window = std::make_unique<WindowParts>(window);
    m_presenter->attachView(&window.view);
}

const WindowParts& AppState::window() const {
    assert(m_window && "the main window attaches itself before the start-up runs");
    return *m_window;
}

}  // namespace k3
