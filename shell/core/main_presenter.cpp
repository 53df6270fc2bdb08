/*
 * Maps draw values and user inputs onto the attached MainView. Every method goes through view(),
 * which asserts that a view is attached, so none of them may run before attachView.
 */
#include "shell/core/main_presenter.h"

#include <cassert>
#include <string>

#include "platform/text.h"

namespace k3 {
namespace {

constexpr int kCountdownPeriodMs = 100;
constexpr int kNumberLabels = 5;

}  // namespace

MainView& MainPresenter::view() const {
    assert(m_view != nullptr && "the main window attaches itself before anything is shown");
    return *m_view;
}

void MainPresenter::showDrawTime(std::string_view text) { view().setDrawTimeText(text); }

void MainPresenter::addHistoryRow(std::string_view period, std::string_view numbers) {
    view().insertHistoryRowAtTop(period, numbers);
}

void MainPresenter::showCurrentDraw(std::string_view periodText, std::string_view numbers) {
    view().setCurrentPeriodText(periodText);
    // Only the first five characters are used; a shorter text gives an empty character for the
    // rest of the labels.
    for (int position = 1; position <= kNumberLabels; ++position) {
        const std::size_t index = static_cast<std::size_t>(position - 1);
        const std::string_view character =
            index < numbers.size() ? numbers.substr(index, 1) : std::string_view();
        view().setDrawNumberText(position, std::to_string(textToInt(character)));
    }
}

// An interval of 0 stops the countdown timer.
void MainPresenter::pauseTimers(bool paused) { view().setCountdownInterval(paused ? 0 : kCountdownPeriodMs); }

// The controls are read and converted on each call; no value is cached.
int32_t MainPresenter::formulaPeriodsChoice() const { return textToInt(view().formulaPeriodsText()); }

int32_t MainPresenter::betCountInput() const { return textToInt(view().betCountText()); }

void MainPresenter::setBetCountInput(int32_t count) { view().setBetCountText(std::to_string(count)); }

void MainPresenter::showPage(std::string_view address) { view().openHtmlPage(address); }

}  // namespace k3
