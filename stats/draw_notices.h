// The texts of the tray: its tooltip with the newest draw, and the notices of a new draw and of
// the plan line that a draw settled.
#pragma once

#include "draws/draw_record.h"
#include "plan/plan_record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k3 {

// Which notices the user asked for.
struct NoticeSwitches {
    bool newDraw = false;      // every new draw
    bool planSettled = false;  // the plan line that waited was marked 中 or 挂

    bool operator==(const NoticeSwitches&) const = default;
};

struct Notice {
    std::string title;
    std::string text;

    bool operator==(const Notice&) const = default;
};

// "1,3,5" → "1 3 5"; other texts stay as they are.
std::string spacedNumbers(std::string_view numbers);

// "最新开奖：20261210045期 1 3 5".
std::string newestDrawToolTip(const DrawRecord& draw);

// "20261210045期开奖：1 3 5，和值9"; without the sum when the numbers cannot be read.
std::string newDrawNotice(const DrawRecord& draw);

// The row of the plan that the draw labelled drawLabel settled: "045-047期 独胆定1码【3】 中".
// None when that draw settled no row (the line still waits, or the plan has no such row).
std::optional<std::string> settledRowNotice(const PlanRecord& plan, std::string_view drawLabel);

// The notices a draw brings, in order: "新开奖" and "计划结果", each when switched on and due.
// plan holds the rows after the draw was applied; drawLabel is the draw's three-digit label.
std::vector<Notice> drawNotices(const DrawRecord& draw, const PlanRecord& plan, std::string_view drawLabel,
                                NoticeSwitches switches);

}  // namespace k3
