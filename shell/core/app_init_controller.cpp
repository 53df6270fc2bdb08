/*
 * Runs the first start-up steps in a fixed order against the shared AppState. The init call goes
 * to the primary endpoint and then the fallback, and its start-up data is stored. The link bar is
 * laid out from that data, and the update check runs with the version and address the data holds.
 * Only then is the plan controller initialised. A false from any step ends setup before the later
 * ones run.
 */
#include "shell/core/app_init_controller.h"

#include <functional>

#include "updater/update_check.h"

namespace k3 {
namespace {

// Space left between neighbouring links, in the same units as the template's left and width.
constexpr int kLinkGap = 3;

}  // namespace

bool AppInitController::setup(PlanView& planBox) {
    if (!initService()) {
        return false;
    }
    // Reads initInfo, so it must come after initService has filled it.
    if (!checkUpdate(m_state.initInfo.version, m_state.initInfo.proupurl)) {
        return false;
    }
    // Reached only when the service answered and the update check let the start go on.
    m_state.planController().initialise(planBox, m_state.profile().planName);
    return true;
}

bool AppInitController::initService() {
    ServiceClient& client = m_state.serviceClient();
    const int32_t appId = m_state.profile().appId;
    const InitEndpoints& endpoints = m_state.platform().initEndpoints;
    Result<void> started = client.init(endpoints.primary, appId);
    if (!started.ok()) {
        // The fallback is tried once, and its result replaces the primary's, so any message shown
        // gives the fallback's error.
        started = client.init(endpoints.fallback, appId);
    }
    if (!started.ok()) {
        m_state.window().splash.close();
        // The user closed the window while the service was being tried: no message, just end.
        if (!m_state.requestsStopped()) {
            m_state.platform().messages.showMessage(started.error());
        }
        return false;
    }
    // Copied only on success; buildLinkBar reads it, so the copy must come first.
    m_state.initInfo = client.initInfo();
    buildLinkBar();
    return true;
}

int AppInitController::buildLinkBar() {
    MainView& view = m_state.window().view;
    const LinkTemplateGeometry linkTemplate = view.linkTemplateGeometry();
    const InitInfo& info = m_state.initInfo;
    int left = linkTemplate.left;
    for (std::size_t i = 0; i < info.linkNames.size(); ++i) {
        // The target list may be shorter than the name list; a name without a target gets an empty
        // one.
        const std::string target = i < info.linkTargets.size() ? info.linkTargets[i] : std::string();
        view.addLink(info.linkNames[i], target, left, linkTemplate.top);
        // Example: template left 10 and width 60 puts links at 10, 73 and 136.
        left += linkTemplate.width + kLinkGap;
    }
    // Counts names, whatever the number of targets.
    return static_cast<int>(info.linkNames.size());
}

bool AppInitController::checkUpdate(std::string_view newVersion, std::string_view updateUrl) {
    const AppPlatform& platform = m_state.platform();
    // A build that carries no updater (as distribution packages are built) leaves updates to the
    // package manager: nothing to ask, nothing to write.
    if (platform.updaterImage.empty()) {
        return true;
    }
    const ProductProfile& profile = m_state.profile();
    Splash& splash = m_state.window().splash;
    const UpdateContext context{profile.productName,   profile.programName,
                                profile.version,       m_state.updaterPath,
                                platform.updaterImage, platform.messages,
                                platform.events,       platform.files,
                                platform.processes,    [&splash] { splash.close(); }};
    // Every outcome other than UpToDate makes setup return false; the callback lets the check
    // close the splash.
    return k3::checkUpdate(context, newVersion, updateUrl) == UpdateOutcome::UpToDate;
}

}  // namespace k3
