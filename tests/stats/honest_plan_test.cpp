// The page's honest plan: k3replay --page prints the same box from a history file, no row is
// chosen knowing its draw, and the same draws give the same box wherever and whenever it is made.
#include "stats/honest_plan.h"

#include "plan/plan_replay.h"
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

void writeTable(const std::string& path, const Table& table) {
    std::ofstream file(path, std::ios::binary);
    for (const auto& row : table)
        file << row[0] << "|+|" << row[1] << "|+|" << row[2] << "|+|" << row[3] << "|+|" << row[4] << "\n";
}

struct PlanCase {
    const char* spec;
    int32_t periods;
    int draws;
};

void PrintTo(const PlanCase& plan, std::ostream* out) {
    *out << plan.spec << ", " << plan.periods << " periods, " << plan.draws << " draws";
}

class HonestPlanSameAsK3replay : public ::testing::TestWithParam<PlanCase> {};

TEST_P(HonestPlanSameAsK3replay, PlanBox) {
    const PlanCase& params = GetParam();
    const Table table = test::madeUpDrawRows(params.draws);
    test::TempDir folder;
    const std::string file = folder.file("draws.txt");
    writeTable(file, table);

    const Result<HonestPlan> honest = honestPlan(params.spec, params.periods, test::drawRecords(table));
    ASSERT_TRUE(honest.ok()) << honest.error();
    const HonestPlan& plan = honest.value();
    const test::ProgramRun run = test::runProgram(
        K3REPLAY_PATH, {"--page", "--plan", params.spec, "--periods", std::to_string(params.periods), file});
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(plan.planBox, run.output);
    EXPECT_EQ(plan.figures, planFigures(plan.plan));
    const std::string counted = "当前计划统计：总计" + std::to_string(plan.figures.total) + "期，中" +
                                std::to_string(plan.figures.hits) + "期，挂" +
                                std::to_string(plan.figures.misses) + "期，中奖率为" + plan.figures.rate +
                                "%\r\n彩票有风险，投注需谨慎！";
    EXPECT_TRUE(plan.planBox.ends_with(counted)) << plan.planBox;
}

INSTANTIATE_TEST_SUITE_P(Plans, HonestPlanSameAsK3replay,
                         ::testing::Values(PlanCase{"独胆定1码", 1, 120}, PlanCase{"独胆定1码", 2, 50},
                                           PlanCase{"独胆定1码", 3, 200}, PlanCase{"独胆定1码", 3, 12}));

// Rows from the newest 50 draws only: the first covers the oldest draw itself (as the window's
// first prediction does), every draw after it settles a row and makes the next.
TEST(HonestPlan, TakesTheNewest50Draws) {
    const std::vector<DrawRecord> draws = test::drawRecords(test::madeUpDrawRows(300));
    const Result<HonestPlan> all = honestPlan("独胆定1码", 1, draws);
    const Result<HonestPlan> newest = honestPlan("独胆定1码", 1, {draws.begin(), draws.begin() + 50});
    ASSERT_TRUE(all.ok() && newest.ok());
    EXPECT_EQ(all.value().planBox, newest.value().planBox);
    EXPECT_EQ(all.value().figures.total, static_cast<int32_t>(kHonestPlanDraws) + 1);
}

// A row's prediction is made from the draws before it: other numbers in later draws leave it
// as it was, though they may settle it otherwise.
TEST(HonestPlan, NoPredictionKnowsItsDraw) {
    Table table = test::madeUpDrawRows(60);
    const Result<HonestPlan> honestBefore = honestPlan("独胆定1码", 1, test::drawRecords(table));
    for (std::size_t row = 0; row < 20; ++row) table[row][3] = table[row][3] == "6,6,6" ? "1,1,1" : "6,6,6";
    const Result<HonestPlan> honestAfter = honestPlan("独胆定1码", 1, test::drawRecords(table));
    ASSERT_TRUE(honestBefore.ok() && honestAfter.ok());
    const HonestPlan& before = honestBefore.value();
    const HonestPlan& after = honestAfter.value();
    ASSERT_EQ(before.plan.rowCount(), after.plan.rowCount());
    for (std::size_t row = 0; row < before.plan.rows.size(); ++row) {
        EXPECT_EQ(before.plan.rows[row].prediction, after.plan.rows[row].prediction) << "row " << row;
    }
    EXPECT_NE(before.planBox, after.planBox);
}

// A new draw adds one row and leaves the predictions of the rows it shares with the box before
// (all but the first, which each box makes for its own oldest draw).
TEST(HonestPlan, ANewDrawKeepsTheEarlierPredictions) {
    const std::vector<DrawRecord> draws = test::drawRecords(test::madeUpDrawRows(101));
    const Result<HonestPlan> honestBefore = honestPlan("独胆定1码", 1, {draws.begin() + 1, draws.end()});
    const Result<HonestPlan> honestAfter = honestPlan("独胆定1码", 1, draws);
    ASSERT_TRUE(honestBefore.ok() && honestAfter.ok());
    const HonestPlan& before = honestBefore.value();
    const HonestPlan& after = honestAfter.value();
    ASSERT_EQ(after.plan.rowCount(), static_cast<int32_t>(kHonestPlanDraws) + 1);
    for (std::size_t row = 2; row < before.plan.rows.size(); ++row) {
        EXPECT_EQ(before.plan.rows[row].prediction, after.plan.rows[row - 1].prediction) << "row " << row;
    }
}

TEST(HonestPlan, UnknownPlanSaysWhy) {
    const Result<HonestPlan> plan = honestPlan("不是计划", 3, test::drawRecords(test::madeUpDrawRows(60)));
    ASSERT_FALSE(plan.ok());
    EXPECT_EQ(plan.error(), "not a plan spec the plan engine knows: 不是计划");
}

TEST(DrawTick, DrawTimeInMillisecondsOrTheSeed) {
    EXPECT_EQ(drawTick({"", "", "1970-01-01 00:00:01", "", 5}), 1000U);
    EXPECT_EQ(drawTick({"", "", "2026-12-13 09:50:00", "", 5}),
              static_cast<uint32_t>(int64_t{1797155400} * 1000));
    EXPECT_EQ(drawTick({"", "", "", "", 77}), 77U);
    EXPECT_EQ(drawTick({"", "", "not a time", "", -1}), 0xFFFFFFFFU);
    // 0 would be no seed at all, which the plan engine skips.
    EXPECT_EQ(drawTick({"", "", "", "", 0}), 1U);
    EXPECT_EQ(drawTick({"", "", "1970-01-01 00:00:00", "", 5}), 1U);
}

}  // namespace
}  // namespace k3
