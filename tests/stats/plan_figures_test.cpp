// Counts, rate and runs of hits and misses of a plan's rows, against hand-counted tables.
#include "stats/plan_figures.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace k3 {
namespace {

// One letter a row, oldest first: H hit, M missed, W waiting.
PlanRecord recordOf(const std::string& states) {
    PlanRecord record;
    for (char state : states) {
        PlanRow row;
        // Any letter other than H or M becomes Waiting, so "" gives no rows and "W" gives one
        // waiting row.
        row.state = state == 'H' ? RowState::Hit : state == 'M' ? RowState::Missed : RowState::Waiting;
        record.rows.push_back(row);
    }
    return record;
}

// One row string and the figures hand-counted for it.
struct FiguresCase {
    const char* rows;
    PlanFigures figures;
};

// Names each case by its row string in failure messages.
void PrintTo(const FiguresCase& figures, std::ostream* out) { *out << '"' << figures.rows << '"'; }

class Figures : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(Figures, MatchTheHandCountedRows) {
    EXPECT_EQ(planFigures(recordOf(GetParam().rows)), GetParam().figures);
}

// Each figures value reads total rows, hits, misses, rate, longest hit run, longest miss run, then
// the kind and length of the newest run. For example, "HHMHHHW" has 7 rows, 5 hits and 1 miss. Its
// rate is 5/7 = 71.43, since waiting rows count in the total. Its runs are 3 hits and 1 miss, and
// it ends on 3 hits because the trailing W breaks nothing. "25" for 2/8 shows the rate drops
// trailing zeros.
INSTANTIATE_TEST_SUITE_P(
    Rows, Figures,
    ::testing::Values(FiguresCase{"", {0, 0, 0, "0", 0, 0, StreakKind::None, 0}},
                      FiguresCase{"W", {1, 0, 0, "0", 0, 0, StreakKind::None, 0}},
                      FiguresCase{"HHMHHHW", {7, 5, 1, "71.43", 3, 1, StreakKind::Hits, 3}},
                      FiguresCase{"HMMHMMMW", {8, 2, 5, "25", 1, 3, StreakKind::Misses, 3}},
                      FiguresCase{"MMMHH", {5, 2, 3, "40", 2, 3, StreakKind::Hits, 2}},
                      FiguresCase{"HHHHM", {5, 4, 1, "80", 4, 1, StreakKind::Misses, 1}},
                      // A waiting row between two hits neither ends nor lengthens the run.
                      FiguresCase{"HWHWH", {5, 3, 0, "60", 3, 0, StreakKind::Hits, 3}},
                      FiguresCase{"MMMM", {4, 0, 4, "0", 0, 4, StreakKind::Misses, 4}}));

// A run kind and length, and the words streakText should give for them.
struct StreakCase {
    StreakKind kind;
    int32_t length;
    const char* text;
};

void PrintTo(const StreakCase& streak, std::ostream* out) { *out << streak.text; }

class StreakWords : public ::testing::TestWithParam<StreakCase> {};

TEST_P(StreakWords, SayWhichRunAndHowLong) {
    EXPECT_EQ(streakText(GetParam().kind, GetParam().length), GetParam().text);
}

// A None kind gives text with no count in it.
INSTANTIATE_TEST_SUITE_P(Words, StreakWords,
                         ::testing::Values(StreakCase{StreakKind::Hits, 3, "连中3期"},
                                           StreakCase{StreakKind::Misses, 1, "连挂1期"},
                                           StreakCase{StreakKind::None, 0, "无"}));

}  // namespace
}  // namespace k3
