// Which draws the statistics use, which they skip, and where periods are missing; the draws are
// read from the service's rows as the window reads them.
#include "stats/draw_window.h"

#include "tests/stats/draw_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace k3 {
namespace {

using Table = std::vector<std::vector<std::string>>;

// A service row with a fixed type, time and last field; only the period and the numbers vary.
std::vector<std::string> row(const std::string& period, const std::string& numbers) {
    return {"jl", period, "2026-12-10 09:00:00", numbers, "123"};
}

// The first two rows of the newest-first table (003 and 002) are taken and then reversed, giving
// 002 then 003. records keeps the taken rows in table order, and 4+5+6 gives the sum 15.
TEST(DrawWindow, TakesTheNewestRowsAndOrdersThemOldestFirst) {
    const Table table{row("20261210003", "1,2,3"), row("20261210002", "4,5,6"), row("20261210001", "6,6,1")};
    const DrawWindow window = readDrawWindow(test::drawRecords(table), 2);
    ASSERT_EQ(window.draws.size(), 2u);
    EXPECT_EQ(window.draws[0].period, "20261210002");
    EXPECT_EQ(window.draws[1].period, "20261210003");
    EXPECT_EQ(window.draws[1].dice, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(window.draws[0].sum(), 15);
    EXPECT_EQ(window.records, test::drawRecords(Table(table.begin(), table.begin() + 2)));
    EXPECT_EQ(window.wanted, 2u);
    EXPECT_EQ(window.unreadable, 0);
    EXPECT_EQ(window.gaps, 0);
}

// wanted keeps the asked-for 50 even though only one draw exists.
TEST(DrawWindow, FewerRowsThanWantedGiveWhatThereIs) {
    const DrawWindow window = readDrawWindow(test::drawRecords({row("20261210001", "2,2,2")}), 50);
    EXPECT_EQ(window.draws.size(), 1u);
    EXPECT_EQ(window.wanted, 50u);
}

// An empty table yields no draws and counts no unreadable rows or gaps.
TEST(DrawWindow, EmptyTableGivesNoDraws) {
    const DrawWindow window = readDrawWindow({}, 100);
    EXPECT_TRUE(window.draws.empty());
    EXPECT_EQ(window.unreadable, 0);
    EXPECT_EQ(window.gaps, 0);
}

// A broken service row and the words PrintTo shows for it.
struct UnreadableCase {
    std::vector<std::string> row;
    const char* why;
};

void PrintTo(const UnreadableCase& unreadable, std::ostream* out) { *out << unreadable.why; }

class UnreadableRow : public ::testing::TestWithParam<UnreadableCase> {};

// The broken middle row is counted in unreadable and dropped from both draws and records, leaving
// 001 then 003, oldest first.
TEST_P(UnreadableRow, IsSkippedAndCounted) {
    const Table table{row("20261210003", "1,2,3"), GetParam().row, row("20261210001", "4,5,6")};
    const DrawWindow window = readDrawWindow(test::drawRecords(table), 3);
    EXPECT_EQ(window.unreadable, 1);
    ASSERT_EQ(window.draws.size(), 2u);
    EXPECT_EQ(window.records.size(), 2u);
    EXPECT_EQ(window.draws[0].period, "20261210001");
    EXPECT_EQ(window.draws[1].period, "20261210003");
}

// A row reads only with a period and exactly three comma-separated single digits from 1 to 6; each
// case breaks one of these, including rows too short to hold any numbers.
INSTANTIATE_TEST_SUITE_P(Rows, UnreadableRow,
                         ::testing::Values(UnreadableCase{row("20261210002", "1,7,3"), "a seven"},
                                           UnreadableCase{row("20261210002", "0,2,3"), "a zero"},
                                           UnreadableCase{row("20261210002", "1,2"), "two numbers"},
                                           UnreadableCase{row("20261210002", "1,2,3,4"), "four numbers"},
                                           UnreadableCase{row("20261210002", "12,3,4"), "two digits"},
                                           UnreadableCase{row("20261210002", ""), "no numbers"},
                                           UnreadableCase{row("", "1,2,3"), "no period"},
                                           UnreadableCase{{"jl", "20261210002", "2026-12-10 09:00:00"},
                                                          "a short row"},
                                           UnreadableCase{{}, "an empty row"}));

// The newest rows are chosen before they are read: with 2 wanted, 003 and 002 are taken, 003
// fails, and 001 is not brought in to replace it.
TEST(DrawWindow, SkippedRowsStillCountAmongTheNewestWanted) {
    // Two wanted: the newest row is broken, so only the second one is used.
    const Table table{row("20261210003", "x"), row("20261210002", "1,1,2"), row("20261210001", "3,3,3")};
    const DrawWindow window = readDrawWindow(test::drawRecords(table), 2);
    EXPECT_EQ(window.unreadable, 1);
    ASSERT_EQ(window.draws.size(), 1u);
    EXPECT_EQ(window.draws[0].period, "20261210002");
}

// Gaps count places, not missing periods: 076 to 079 and 079 to 082 make 2, the 075 to 076 and 001
// to 002 steps are consecutive, and the change of day from 082 to the next day's 001 is not
// counted.
TEST(DrawWindow, CountsEachPlaceWherePeriodsAreMissing) {
    const Table table{row("20261211002", "1,2,3"), row("20261211001", "1,2,3"), row("20261210082", "1,2,3"),
                      row("20261210079", "1,2,3"), row("20261210076", "1,2,3"), row("20261210075", "1,2,3")};
    EXPECT_EQ(readDrawWindow(test::drawRecords(table), 6).gaps, 2);
}

}  // namespace
}  // namespace k3
