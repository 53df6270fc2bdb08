/*
 * Builds the tray's texts from a draw and the plan. The numbers are spaced for the tooltip and the
 * new-draw notice. The sum is added only when readDrawWindow can read the numbers as three dice. A
 * line is made for the newest settled plan row that carries the draw's label. drawNotices gathers
 * the new-draw notice and then the plan notice, each only when its switch is on and it has a text.
 */
#include "stats/draw_notices.h"

#include "stats/draw_window.h"

#include <algorithm>

namespace k3 {

std::string spacedNumbers(std::string_view numbers) {
    std::string text(numbers);
    std::replace(text.begin(), text.end(), ',', ' ');
    return text;
}

std::string newestDrawToolTip(const DrawRecord& draw) {
    return "最新开奖：" + draw.period + "期 " + spacedNumbers(draw.numbers);
}

std::string newDrawNotice(const DrawRecord& draw) {
    std::string text = draw.period + "期开奖：" + spacedNumbers(draw.numbers);
    // The draw is wrapped in a one-element list with wanted 1; unreadable numbers leave read.draws
    // empty, so the sum is left out. For "1,3,5" the text ends in "，和值9".
    const DrawWindow read = readDrawWindow({{draw.extra, draw.period, draw.drawTime, draw.numbers}}, 1);
    if (!read.draws.empty()) text += "，和值" + std::to_string(read.draws.front().sum());
    return text;
}

std::optional<std::string> settledRowNotice(const PlanRecord& plan, std::string_view drawLabel) {
    // Searching from the back makes the last matching row win when several carry the same label;
    // rows still Waiting are passed over.
    const auto row = std::find_if(plan.rows.rbegin(), plan.rows.rend(), [&](const PlanRow& candidate) {
        return candidate.drawLabel == drawLabel && candidate.state != RowState::Waiting;
    });
    // An empty label gives no notice, even if some row has an empty label too.
    if (drawLabel.empty() || row == plan.rows.rend()) return std::nullopt;
    return rowPeriodText(*row, plan.formulaPeriods) + " " + plan.name + "【" + row->prediction + "】 " +
           rowStateText(row->state);
}

std::vector<Notice> drawNotices(const DrawRecord& draw, const PlanRecord& plan, std::string_view drawLabel,
                                NoticeSwitches switches) {
    std::vector<Notice> notices;
    if (switches.newDraw) notices.push_back({"新开奖", newDrawNotice(draw)});
    if (switches.planSettled) {
        if (auto settled = settledRowNotice(plan, drawLabel))
            notices.push_back({"计划结果", std::move(*settled)});
    }
    return notices;
}

}  // namespace k3
