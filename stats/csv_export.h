// The history and the plan rows as CSV for spreadsheet programs: UTF-8 with a byte-order mark
// (without it they read Chinese as another code page), CRLF line ends, fields quoted as needed.
#pragma once

#include "draws/draw_record.h"
#include "plan/plan_record.h"

#include <string>
#include <string_view>
#include <vector>

namespace k3 {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// A field quoted when it holds a comma, a quote or a line break; quotes inside doubled.
std::string csvField(std::string_view text);

// "期号,开奖号,和值", then one line per draw (newest first, as the service sends them): period,
// numbers "1,3,5", sum. A draw that cannot be read gets an empty sum.
std::string historyCsv(const std::vector<DrawRecord>& draws);

// "计划期数,预测,结果", then one line per row, oldest first: "045-047期", the prediction, 中/挂/等开.
std::string planCsv(const PlanRecord& plan);

}  // namespace k3
