// The statistics window's figures in one call, and the note on what they rest on.
#include "stats/statistics_report.h"

#include "tests/stats/draw_records.h"

#include <gtest/gtest.h>

#include <ostream>

namespace k3 {
namespace {

// Only the period and the numbers vary; the other three fields are fixed, so which rows parse
// depends on these two alone.
std::vector<std::string> row(const std::string& period, const std::string& numbers) {
    return {"jl", period, "2026-12-10 09:00:00", numbers, "4242"};
}

TEST(StatisticsReport, FewerDrawsThanAskedWithABrokenRowAndAGap) {
    // Listed newest first; the "?" row of period 20261210004 cannot be read and drops out. That
    // leaves five draws with one gap in the periods, and the sums below come out oldest first.
    const std::vector<std::vector<std::string>> table{
        row("20261210006", "1,5,5"), row("20261210005", "3,4,6"), row("20261210004", "?"),
        row("20261210003", "1,1,1"), row("20261210002", "4,5,6"), row("20261210001", "1,2,3")};
    // report.box is computed from this hand-made record, not from the draws: 1 hit in 2 rows gives
    // the rate "50".
    PlanRecord box;
    box.rows.resize(2);
    box.rows[0].state = RowState::Hit;
    const std::vector<DrawRecord> draws = test::drawRecords(table);
    // 100 draws are asked for but only five are readable, which gives the fewer-draws note below.
    const StatisticsReport report = computeStatistics({draws, 100, "独胆定1码", 3, box});

    EXPECT_EQ(report.window.draws.size(), 5u);
    EXPECT_EQ(report.window.unreadable, 1);
    EXPECT_EQ(report.window.gaps, 1);
    // The note joins its parts with "；": fewer draws than asked, one unreadable row skipped, one
    // gap.
    EXPECT_EQ(windowNote(report.window), "只有5期开奖数据，按现有5期统计；跳过无法读取的记录1行；缺期1处");
    EXPECT_EQ(report.sums, (std::vector<int>{6, 15, 3, 13, 11}));
    // Number 1 over the five readable draws is present, missing, present, missing, present, hence
    // 0, 1, 0, 1, 0. Number 2 shows only in the oldest draw, so its current omission is 4.
    EXPECT_EQ(report.omissionSeries[0], (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(report.omissions[0].appearances, 3);
    EXPECT_EQ(report.omissions[1].current, 4);
    EXPECT_EQ(report.box.total, 2);
    EXPECT_EQ(report.box.hits, 1);
    EXPECT_EQ(report.box.rate, "50");
    // The honest figures come from the same draws; ASSERT because the next line dereferences them.
    ASSERT_TRUE(report.honest) << report.honestError;
    EXPECT_GT(report.honest->total, 0);
    EXPECT_TRUE(report.engineMessages.empty());
}

// A bad spec only leaves honest empty and fills honestError; the draw figures are still computed,
// 2+2+2 = 6 and 1+2+3 = 6.
TEST(StatisticsReport, UnknownPlanLeavesTheOtherFigures) {
    const std::vector<std::vector<std::string>> table{row("20261210002", "2,2,2"),
                                                      row("20261210001", "1,2,3")};
    const std::vector<DrawRecord> draws = test::drawRecords(table);
    const StatisticsReport report = computeStatistics({draws, 50, "不是计划", 3, PlanRecord()});
    EXPECT_FALSE(report.honest);
    EXPECT_FALSE(report.honestError.empty());
    EXPECT_EQ(report.sums, (std::vector<int>{6, 6}));
}

// The window fields to set and the note expected for them.
struct NoteCase {
    std::size_t wanted;
    std::size_t draws;
    int unreadable;
    int gaps;
    const char* note;
};

void PrintTo(const NoteCase& note, std::ostream* out) { *out << note.note; }

class WindowNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(WindowNote, SaysWhatTheFiguresRestOn) {
    DrawWindow window;
    window.wanted = GetParam().wanted;
    // Only the number of draws matters to the note, so default-built draws are enough.
    window.draws.resize(GetParam().draws);
    window.unreadable = GetParam().unreadable;
    window.gaps = GetParam().gaps;
    EXPECT_EQ(windowNote(window), GetParam().note);
}

// The short form appears when the draws equal the number wanted; otherwise the fewer-draws form
// appears, even for 0 draws. The unreadable-row and gap parts are added only when they are
// nonzero.
INSTANTIATE_TEST_SUITE_P(
    Notes, WindowNote,
    ::testing::Values(NoteCase{100, 100, 0, 0, "统计最近100期"},
                      NoteCase{500, 37, 0, 0, "只有37期开奖数据，按现有37期统计"},
                      NoteCase{50, 48, 2, 0, "只有48期开奖数据，按现有48期统计；跳过无法读取的记录2行"},
                      NoteCase{200, 200, 0, 3, "统计最近200期；缺期3处"},
                      NoteCase{50, 0, 0, 0, "只有0期开奖数据，按现有0期统计"}));

}  // namespace
}  // namespace k3
