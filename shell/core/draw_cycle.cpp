/*
 * Drives the draw cycle of the main window. On each counted tick it either shows the time left or
 * fetches the due draw. It then spreads the draw to the labels, the plan controller, the history,
 * the list and the listener, in that order. At start it shows the advert page, fetches the latest
 * draw and loads history, then fills the list and reloads the plan. Pending events are processed
 * between steps so the window keeps responding.
 */
#include "shell/core/draw_cycle.h"

#include <string>

#include "draws/countdown.h"

namespace k3 {

void DrawCycle::showDraw(const DrawRecord& draw) {
    m_parts.presenter.showCurrentDraw(std::string(kCurrentPeriodCaption) + draw.period, draw.numbers);
}

void DrawCycle::onCountdownTick() {
    // Ticks that advanceTimerTicks does not let through do nothing more.
    if (!advanceTimerTicks(m_parts.timerTicks)) {
        return;
    }
    const std::string left = m_parts.drawSource.countdownText();
    // A non-empty text means the draw is not yet due.
    if (!left.empty()) {
        m_parts.presenter.showDrawTime(left);
        return;
    }
    m_parts.presenter.showDrawTime(kDrawDueText);
    m_parts.events.processPendingEvents();
    // When the fetch fails, the due text stays and nothing else changes.
    if (!m_parts.drawSource.fetchLatestDraw(m_parts.currentDraw)) {
        return;
    }
    // A copy: the plan view lets the window run a nested tick, which may write currentDraw.
    const DrawRecord draw = m_parts.currentDraw.last;
    showDraw(draw);
    m_parts.events.processPendingEvents();
    m_parts.planController.onNewDraw(draw);
    m_parts.drawHistory.insertNewest(draw);
    m_parts.presenter.addHistoryRow(draw.period, draw.numbers);
    if (m_listener) m_listener(draw);
}

bool DrawCycle::loadStartDraws(std::string_view advertAddress) {
    m_parts.events.processPendingEvents();
    m_parts.presenter.showPage(advertAddress);
    m_parts.events.processPendingEvents();

    DrawStatus latest;
    m_parts.drawSource.fetchLatestDraw(latest);
    loadHistory(static_cast<int32_t>(kStartHistorySize));
    // The plan's reload replays that many records: never start it on fewer.
    if (m_parts.drawHistory.size() < kStartHistorySize) {
        m_parts.messages.showMessage("获取网络开奖数据失败！");
        return false;
    }
    showDraw(latest.last);
    // Positions are 1-based and run from the last to 1; each row goes on top, so position 1 ends
    // at the top of the list.
    for (std::size_t position = m_parts.drawHistory.size(); position >= 1; --position) {
        const DrawRecord& record = m_parts.drawHistory.at(position);
        m_parts.presenter.addHistoryRow(record.period, record.numbers);
    }
    // Done last, once the history holds at least kStartHistorySize records.
    m_parts.planController.reload(m_parts.formulaPeriods);
    return true;
}

bool DrawCycle::loadHistory(int32_t count) {
    const Result<DrawTable> table = m_parts.service.selectDraw(count);
    if (!table.ok()) {
        m_parts.messages.showMessage("查询最近开奖数据失败！" + table.error());
        return false;
    }
    // Reached only on success, so a failed query leaves the history as it was.
    m_parts.drawHistory.replaceHistory(table.value(), static_cast<std::size_t>(count));
    return true;
}

}  // namespace k3
