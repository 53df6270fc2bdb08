// The window-independent halves of the main window's handlers.
#include "shell/core/client_actions.h"

#include "platform/text.h"
#include "shell/core/app_state.h"

#include <string>

namespace k3 {

int32_t storedFormulaPeriods(AppState& state, int32_t itemCount) {
    const int32_t stored = textToInt(state.settings().readSetting(kFormulaPeriodsKey, kFormulaPeriodsDefault));
    // Example with itemCount 10: a stored 0 or 12 gives the default, and a stored 4 gives 4.
    if (stored < 1 || stored > itemCount) return textToInt(kFormulaPeriodsDefault);
    return stored;
}

void confirmBetCount(AppState& state) {
    const ProductProfile& profile = state.profile();
    MainPresenter& presenter = state.presenter();
    const int32_t typed = presenter.betCountInput();
    // Example with range 1 to 20: a typed 25 is rewritten as 20, and a typed 7 is left alone.
    if (typed < profile.betMin)
        presenter.setBetCountInput(profile.betMin);
    else if (typed > profile.betMax)
        presenter.setBetCountInput(profile.betMax);
    // The count is read back from the input, so the plan and the setting get the clamped value.
    state.planController().regenerate(presenter.betCountInput());
    state.settings().writeSetting(kBetCountKey, std::to_string(presenter.betCountInput()));
    state.platform().messages.showMessage(kBetCountChangedMessage);
}

void switchFormulaPeriods(AppState& state) {
    const int32_t chosen = state.presenter().formulaPeriodsChoice();
    // An unchanged choice writes nothing and does not reload the plan.
    if (chosen == state.formulaPeriods) return;
    state.formulaPeriods = chosen;
    state.settings().writeSetting(kFormulaPeriodsKey, std::to_string(chosen));
    // DrawCycle holds a const reference to formulaPeriods, so it sees the new value as well.
    state.planController().reload(state.formulaPeriods);
}

void clearPlan(AppState& state) {
    state.planController().clearAndRefetch();
    state.platform().messages.showMessage(kPlanClearedMessage);
}

void stopForClose(AppState& state) {
    // The flag is set first, so a request in progress gives up before the timers are paused.
    state.stopRequests();
    state.presenter().pauseTimers(true);
}

}  // namespace k3
