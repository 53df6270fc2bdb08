// The honest backtest is k3replay's honest replay: the same draws give the same plan box, byte
// for byte, and the figures count that plan's rows.
#include "stats/honest_backtest.h"

#include "tests/stats/draw_records.h"
#include "tests/support/child_process.h"
#include "tests/support/made_up_draws.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace k3 {
namespace {

using Table = std::vector<std::vector<std::string>>;

// Messages of the plan engine would mean a broken formula; none is expected here.
void expectNoEngineMessages(const HonestBacktest& backtest) {
    // Each message becomes its own non-fatal failure, so the test goes on and reports every
    // message at once instead of stopping at the first.
    for (const std::string& text : backtest.engineMessages) ADD_FAILURE() << "unexpected message: " << text;
}

// Writes the draws as "|+|"-separated lines, the history file k3replay reads; each row needs at
// least five fields, since fields 0 to 4 are indexed directly.
void writeTable(const std::string& path, const Table& table) {
    // Binary mode keeps each "\n" as written, so the file's line ends do not depend on the
    // platform.
    std::ofstream file(path, std::ios::binary);
    for (const auto& row : table)
        file << row[0] << "|+|" << row[1] << "|+|" << row[2] << "|+|" << row[3] << "|+|" << row[4] << "\n";
}

// What k3replay prints; fails the test when it does not end normally.
std::string k3replayOutput(const std::vector<std::string>& arguments) {
    const test::ProgramRun run = test::runProgram(K3REPLAY_PATH, arguments);
    // EXPECT rather than ASSERT: a failed run still returns its output, so the comparison that
    // follows shows what k3replay printed next to its error output.
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    return run.output;
}

// One parameter set: the plan spec, the periods per row and how many made-up draws are generated.
struct BacktestCase {
    const char* spec;
    int32_t periods;
    int draws;
};

// gtest finds this through argument-dependent lookup, so a failing case is named by spec, periods
// and draws instead of raw bytes.
void PrintTo(const BacktestCase& backtest, std::ostream* out) {
    *out << backtest.spec << ", " << backtest.periods << " periods, " << backtest.draws << " draws";
}

class SameAsK3replay : public ::testing::TestWithParam<BacktestCase> {};

TEST_P(SameAsK3replay, PlanBoxAndFigures) {
    const BacktestCase& params = GetParam();
    const Table table = test::madeUpDrawRows(params.draws);
    test::TempDir folder;
    const std::string file = folder.file("draws.txt");
    writeTable(file, table);
    // The count passed as --live is the number of draws beyond 50, or 0 when there are 50 or
    // fewer; e.g. 120 draws give 70, and the 30-draw case gives 0 instead of wrapping the unsigned
    // subtraction.
    const std::size_t live = table.size() > 50 ? table.size() - 50 : 0;

    // The backtest reads records parsed from the table, while k3replay reads the file written from
    // the same table, so both start from the same draws.
    const HonestBacktest backtest = honestBacktest(params.spec, params.periods, test::drawRecords(table));
    expectNoEngineMessages(backtest);
    // ASSERT because the checks below dereference figures.
    ASSERT_TRUE(backtest.figures) << backtest.error;
    // The plan box must equal k3replay's whole standard output byte for byte, run with the same
    // spec, periods and live count.
    EXPECT_EQ(backtest.planBox,
              k3replayOutput({"--honest", "--ticks", "1000,7", "--live", std::to_string(live), "--plan",
                              params.spec, "--periods", std::to_string(params.periods), file}));
    // The figures must be exactly what planFigures computes from the returned plan, so they count
    // that plan's rows.
    EXPECT_EQ(*backtest.figures, planFigures(backtest.plan));
    const std::string counted =
        "总计" + std::to_string(backtest.figures->total) + "期，中" + std::to_string(backtest.figures->hits) +
        "期，挂" + std::to_string(backtest.figures->misses) + "期，中奖率为" + backtest.figures->rate + "%";
    // find rather than equality: the summary line sits inside the box among other text.
    EXPECT_NE(backtest.planBox.find(counted), std::string::npos) << backtest.planBox;
    // Every draw after the first settles or extends a row: a replay of many draws has many rows.
    EXPECT_GT(backtest.figures->total, params.draws / (2 * params.periods + 1));
}

// The last check's lower bound, draws / (2 * periods + 1), works out to 120/7 = 17, 500/3 = 166,
// 200/5 = 40 and 30/7 = 4 for these cases.
INSTANTIATE_TEST_SUITE_P(Plans, SameAsK3replay,
                         ::testing::Values(BacktestCase{"独胆定1码", 3, 120},
                                           BacktestCase{"独胆定1码", 1, 500},
                                           BacktestCase{"百位定3码", 2, 200},
                                           BacktestCase{"独胆定1码", 3, 30}));

// Two independent calls on the same draws must give equal boxes, so nothing carried between calls
// changes the result.
TEST(HonestBacktest, RepeatsForTheSameDraws) {
    const std::vector<DrawRecord> draws = test::drawRecords(test::madeUpDrawRows(150));
    const HonestBacktest first = honestBacktest("独胆定1码", 3, draws);
    const HonestBacktest second = honestBacktest("独胆定1码", 3, draws);
    expectNoEngineMessages(first);
    expectNoEngineMessages(second);
    EXPECT_EQ(first.planBox, second.planBox);
}

// An unknown spec is reported through error with figures left empty, and it still raises no engine
// message.
TEST(HonestBacktest, UnknownPlanGivesNoFiguresAndSaysWhy) {
    const HonestBacktest backtest = honestBacktest("不是计划", 3, test::drawRecords(test::madeUpDrawRows(60)));
    expectNoEngineMessages(backtest);
    EXPECT_FALSE(backtest.figures);
    EXPECT_EQ(backtest.error, "not a plan spec the plan engine knows: 不是计划");
}

// An empty draw list is not an error: figures are present with a total of zero.
TEST(HonestBacktest, NoDrawsGiveNoRows) {
    const HonestBacktest backtest = honestBacktest("独胆定1码", 3, {});
    expectNoEngineMessages(backtest);
    ASSERT_TRUE(backtest.figures);
    EXPECT_EQ(backtest.figures->total, 0);
}

}  // namespace
}  // namespace k3
