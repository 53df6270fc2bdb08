// The controller keeps only the plan's name and its box; every row lives in the plan manager.
#include "plan/plan_controller.h"

#include "plan/formula_parser.h"
#include "plan/plan_statistics.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace k3 {

// m_state holds only references, so each call reads the owner's current history, formula periods
// and bet prefix rather than values fixed at construction.
PlanController::PlanController(PlanManager& manager, Clock& clock, MessageBoxes& messages,
                               PlanControllerState state)
    : m_manager(manager), m_clock(clock), m_messages(messages), m_state(state) {}

// m_view stays null until this is called, and refreshPlanView does nothing before then.
void PlanController::initialise(PlanView& view, std::string_view planName) {
    m_view = &view;
    m_planName = planName;
}

// The draw is applied before the box is rewritten, so the text shows the row this draw settles.
void PlanController::onNewDraw(const DrawRecord& draw) {
    applyNewDraw(draw);
    refreshPlanView();
}

void PlanController::applyNewDraw(const DrawRecord& draw) {
    // Live draws take the clock's milliseconds since start as their seed, converted to int32_t.
    applyNewDraw(draw, static_cast<int32_t>(m_clock.millisecondsSinceStart()));
}

void PlanController::applyNewDraw(const DrawRecord& draw, int32_t seed) {
    // A live draw has no next numbers yet, so an empty text is passed.
    m_manager.processDraw(draw.period, draw.numbers, seed, "");
}

void PlanController::refreshPlanView() {
    if (m_view == nullptr) {
        return;
    }
    // The record is a deep copy, so the statistics are counted on a snapshot of the rows.
    PlanRecord record;
    m_manager.copyPlan(m_planName, record);
    const std::string text = m_manager.planText(m_planName) + "\r\n\r\n" + statisticsText(countRows(record));
    m_view->replaceText(text);
    m_view->moveCaretToEnd();
    m_view->processPendingEvents();
}

// The old plan is removed under its old name before the name changes. The new name is then itself
// parsed as the formula: a prefix "X" and 7 bets give "X7注". The whole history is replayed last,
// with the window's formula periods.
void PlanController::regenerate(int32_t betCount) {
    m_manager.removePlan(m_planName);
    m_planName = m_state.betPrefix + std::to_string(betCount) + "注";
    expandFormula(m_planName);
    m_manager.setFormulaPeriods(1, "", false);
    m_manager.setHitRate(hitRateForBetCount(betCount));
    clearAndRefetch();
}

void PlanController::clearAndRefetch() { reload(m_state.formulaPeriods); }

void PlanController::reload(int32_t periods, HistoryReplay replay) {
    m_manager.clearAllRows();
    m_manager.setFormulaPeriods(periods, "", false);
    const DrawHistory& history = m_state.drawHistory;
    // A history shorter than the start-up history is walked from its own end.
    for (std::size_t i = std::min(kStartHistorySize, history.size()); i >= 2; --i) {
        const DrawRecord& draw = history.at(i);
        const std::string next = replay == HistoryReplay::Honest ? std::string() : history.at(i - 1).numbers;
        m_manager.processDraw(draw.period, draw.numbers, draw.seed, next);
    }
    // With no draws there is nothing to feed, but the box is still rewritten.
    if (history.size() == 0) {
        refreshPlanView();
        return;
    }
    // The newest draw goes through onNewDraw, so it takes the clock's seed rather than its stored
    // seed, and the box is rewritten.
    onNewDraw(history.at(1));
}

bool PlanController::expandFormula(std::string_view text) {
    // Only the first alternative is used; the parser may still report format errors for the
    // others.
    const std::vector<FormulaAlternative> alternatives = FormulaParser(m_messages).parse(text);
    if (alternatives.empty()) {
        return false;
    }
    for (const FormulaSection& section : alternatives.front().sections) {
        const std::vector<std::string> specs = formulaListItems(section.specs);
        const std::vector<std::string> names = formulaListItems(section.names);
        const int32_t periods = textToInt(section.header);
        // The parser fills both lists in step, so they hold the same number of items.
        for (std::size_t j = 0; j < std::min(specs.size(), names.size()); ++j) {
            // Empty items are skipped here because addPlan would refuse them and end the whole
            // expansion.
            if (specs[j].empty()) {
                continue;
            }
            if (!m_manager.addPlan(specs[j], names[j], periods)) {
                return false;
            }
        }
    }
    return true;
}

// 2500 becomes 250, then 25, giving 45; 100 stays, giving 120; 150 becomes 15, giving 35.
int32_t PlanController::hitRateForBetCount(int32_t betCount) {
    double rate = betCount;
    while (rate > 100) {
        rate = std::trunc(rate / 10);
    }
    return static_cast<int32_t>(std::trunc(rate + 20));
}

}  // namespace k3
