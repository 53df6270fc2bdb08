// The tray's texts: the tooltip, the new-draw notice and the notice of a settled plan line.
#include "stats/draw_notices.h"

#include <gtest/gtest.h>

#include <ostream>

namespace k3 {
namespace {

// Builds a record with a fixed type and time, so only the period and the numbers vary between
// cases.
DrawRecord draw(const std::string& period, const std::string& numbers) {
    return {"jl", period, "2026-12-10 16:20:00", numbers, 7};
}

TEST(DrawNotices, ToolTipNamesTheNewestPeriodAndNumbers) {
    // The numbers' commas become spaces after the period and 期.
    EXPECT_EQ(newestDrawToolTip(draw("20261210048", "1,1,3")), "最新开奖：20261210048期 1 1 3");
}

TEST(DrawNotices, NewDrawNoticeGivesTheSum) {
    // The sum is added after the numbers: 1+1+3=5 and 6+6+6=18.
    EXPECT_EQ(newDrawNotice(draw("20261210048", "1,1,3")), "20261210048期开奖：1 1 3，和值5");
    EXPECT_EQ(newDrawNotice(draw("20261210049", "6,6,6")), "20261210049期开奖：6 6 6，和值18");
}

// "1,9" has only two numbers and a 9, so it cannot be read; the notice lists them with no sum.
TEST(DrawNotices, NumbersThatCannotBeReadGetNoSum) {
    EXPECT_EQ(newDrawNotice(draw("20261210048", "1,9")), "20261210048期开奖：1 9");
}

// Every row predicts 3 against the draw 1,2,3; only the labels, the state and the settling draw
// label differ.
PlanRow row(const char* first, const char* last, RowState state, const char* drawLabel) {
    PlanRow planRow;
    planRow.firstLabel = first;
    planRow.lastLabel = last;
    planRow.state = state;
    planRow.prediction = "3";
    planRow.drawLabel = drawLabel;
    planRow.drawNumbers = "1,2,3";
    return planRow;
}

// Rows as the plan engine leaves them: 045-047 hit at 046, then 047-049 waiting after a miss
// at 047.
PlanRecord threePeriodPlan() {
    PlanRecord plan;
    plan.name = "独胆定1码";
    plan.formulaPeriods = 3;
    plan.rows = {row("042", "044", RowState::Missed, "044"), row("045", "047", RowState::Hit, "046"),
                 row("047", "049", RowState::Waiting, "047")};
    return plan;
}

// An empty notice means no notice is expected for that draw label.
struct SettleCase {
    const char* drawLabel;
    const char* notice;  // empty: no notice
};

void PrintTo(const SettleCase& settle, std::ostream* out) { *out << "draw " << settle.drawLabel; }

class SettledRow : public ::testing::TestWithParam<SettleCase> {};

// A notice comes only when the draw label settled a Hit or Missed row: 046 settled the hit row and
// 044 the missed row. 047 belongs to the row still waiting, and 050 and an empty label match no
// row.
TEST_P(SettledRow, OnlyForTheRowTheDrawSettled) {
    const auto notice = settledRowNotice(threePeriodPlan(), GetParam().drawLabel);
    if (std::string(GetParam().notice).empty()) {
        // gtest builds the streamed text only when the check fails, that is when a notice came
        // back.
        EXPECT_FALSE(notice) << *notice;
    } else {
        ASSERT_TRUE(notice);
        EXPECT_EQ(*notice, GetParam().notice);
    }
}

INSTANTIATE_TEST_SUITE_P(Draws, SettledRow,
                         ::testing::Values(SettleCase{"046", "045-047期 独胆定1码【3】 中"},
                                           SettleCase{"044", "042-044期 独胆定1码【3】 挂"},
                                           SettleCase{"047", ""}, SettleCase{"050", ""}, SettleCase{"", ""}));

// With one formula period, first and last labels are the same, and the row is named 082期 rather
// than 082-082期.
TEST(DrawNotices, OnePeriodRowsAreNamedByTheirOnePeriod) {
    PlanRecord plan;
    plan.name = "独胆定1码";
    plan.formulaPeriods = 1;
    plan.rows = {row("082", "082", RowState::Missed, "082")};
    EXPECT_EQ(settledRowNotice(plan, "082"), "082期 独胆定1码【3】 挂");
}

// The two switches, the settling draw label, and the notices expected in order.
struct SwitchCase {
    NoticeSwitches switches;
    const char* drawLabel;
    std::vector<Notice> notices;
};

void PrintTo(const SwitchCase& notices, std::ostream* out) {
    *out << "new draw " << (notices.switches.newDraw ? "on" : "off") << ", plan result "
         << (notices.switches.planSettled ? "on" : "off") << ", draw " << notices.drawLabel;
}

class Switches : public ::testing::TestWithParam<SwitchCase> {};

// drawNotices gives the new-draw notice when its switch is on, then the settled-row notice when
// its switch is on and the draw settled a row.
TEST_P(Switches, GiveTheNoticesAskedForAndDue) {
    EXPECT_EQ(drawNotices(draw("20261210046", "1,2,3"), threePeriodPlan(), GetParam().drawLabel,
                          GetParam().switches),
              GetParam().notices);
}

const Notice kNewDraw{"新开奖", "20261210046期开奖：1 2 3，和值6"};
const Notice kSettled{"计划结果", "045-047期 独胆定1码【3】 中"};

// At 047 no row is settled, so the plan-result switch adds nothing and only the new-draw notice
// can appear.
INSTANTIATE_TEST_SUITE_P(Notices, Switches,
                         ::testing::Values(SwitchCase{{false, false}, "046", {}},
                                           SwitchCase{{true, false}, "046", {kNewDraw}},
                                           SwitchCase{{false, true}, "046", {kSettled}},
                                           SwitchCase{{true, true}, "046", {kNewDraw, kSettled}},
                                           SwitchCase{{true, true}, "047", {kNewDraw}},
                                           SwitchCase{{false, true}, "047", {}}));

}  // namespace
}  // namespace k3
