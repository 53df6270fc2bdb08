// Draw processing: settling the open prediction of every plan, making the next one, clearing
// after losses, the row limit and the target outcome of predictions made against known numbers.
#include "plan/generator.h"
#include "plan/plan_manager.h"
#include "plan/single_sure_kind.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "tests/support/recording_message_boxes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace k3 {
namespace {

// Predicts the decimal text of its seed and hits when the draw's first number is "1", so a test
// reads the seed of every prediction and decides every outcome through the draw's numbers.
class EchoSeedKind final : public PlanKind {
public:
    // Copies through the copy constructor, so the clone keeps whatever name and settings were set
    // on the base part.
    std::unique_ptr<PlanKind> clone() const override { return std::make_unique<EchoSeedKind>(*this); }
    // The prediction is just the seed as decimal text, which lets a test recompute the expected
    // seed, e.g. period 45 plus draw seed 1000 plus the record's offset.
    std::string 取下期预测(int32_t seed) const override { return std::to_string(seed); }
    bool 验证预测(const std::vector<std::string>& draw, std::string_view) const override {
        // Uses at(0), so an empty draw would throw; the prediction text is ignored and only the
        // draw's first number decides.
        return draw.at(0) == "1";
    }
};

// A draw starting with "1" is a hit for the echo kind, while kMiss starts with "4" and is a miss.
constexpr const char* kHit = "1,2,3";
constexpr const char* kMiss = "4,5,6";

// Appends the number as three zero-padded digits to a fixed prefix, e.g. 45 gives "...045" and 7
// gives "...007", so the manager reads labels "045" and "007".
std::string period(int number) {
    std::string digits = std::to_string(number);
    return "20261210" + std::string(3 - digits.size(), '0') + digits;
}

// Keeps the low 32 bits of the 64-bit sum and reads them as signed, matching two's-complement
// wrap, e.g. 2147483648 becomes -2147483648.
int32_t wrap32(int64_t sum) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(sum)));
}

class DrawProcessingTest : public ::testing::Test {
protected:
    // Appends the record first and only then sets the formula periods; the second and third
    // arguments stay empty and false in every call from this fixture.
    void addEchoPlan(int32_t formulaPeriods) {
        EchoSeedKind kind;
        kind.setName("echo");
        m_manager.appendRecord(kind);
        m_manager.setFormulaPeriods(formulaPeriods, "", false);
    }

    // Passes no known next numbers, so no target outcome is sought and the clock is not read for
    // redraws; a refused draw fails the test at once.
    void draw(int number, bool hit, int32_t seed = 1000) {
        ASSERT_TRUE(m_manager.processDraw(period(number), hit ? kHit : kMiss, seed, ""));
    }

    // Each fixture test adds a single plan, so the first record is the one under test.
    const PlanRecord& record() const { return m_manager.records().front(); }
    const std::vector<PlanRow>& rows() const { return record().rows; }

    // Declared before m_manager because members are built in order and the manager is given this
    // clock by reference at construction.
    FakeClock m_clock;
    PlanManager m_manager{m_clock};
};

TEST_F(DrawProcessingTest, FirstDrawHitOpensTheNextRowWithTheSameSeed) {
    addEchoPlan(3);
    draw(45, true, 1000);
    // No title is set here and the expected seed leaves the seed base out: period 45 plus seed
    // 1000 plus the record's offset.
    const std::string prediction = std::to_string(45 + 1000 + record().seedOffset);
    ASSERT_EQ(record().rowCount(), 2);
    // The first draw both opens the row 045..047 and settles it against draw 045; a hit then opens
    // 046..048 with the same prediction as row 0.
    EXPECT_EQ(rows()[0], (PlanRow{"045", "047", RowState::Hit, prediction, "045", kHit}));
    EXPECT_EQ(rows()[1], (PlanRow{"046", "048", RowState::Waiting, prediction, "", ""}));
}

TEST_F(DrawProcessingTest, FirstDrawMissKeepsTheRowWaiting) {
    addEchoPlan(3);
    // A miss before the row's last period records the draw but leaves the row open and adds no new
    // row.
    draw(45, false, 1000);
    const std::string prediction = std::to_string(45 + 1000 + record().seedOffset);
    ASSERT_EQ(record().rowCount(), 1);
    EXPECT_EQ(rows()[0], (PlanRow{"045", "047", RowState::Waiting, prediction, "045", kMiss}));
}

struct OpenRowCase {
    std::string label;
    // Each pair is a period number and whether that draw hits.
    std::vector<std::pair<int, bool>> draws;  // after the row 046..048 is open
    RowState state;
    std::string drawLabel;
    std::string drawNumbers;
    std::string nextFirst;  // first label of the row after it, empty when there is none
    std::string nextLast;
};

// Lets gtest print a case by its label instead of its raw bytes.
void PrintTo(const OpenRowCase& c, std::ostream* os) { *os << c.label; }

class OpenRowTest : public DrawProcessingTest, public ::testing::WithParamInterface<OpenRowCase> {};

TEST_P(OpenRowTest, SettlesOrWaits) {
    const OpenRowCase& c = GetParam();
    addEchoPlan(3);
    // The hit at 045 settles the first row and opens 046..048, which the listed draws then act on.
    draw(45, true);
    for (const auto& [number, hit] : c.draws) {
        draw(number, hit);
    }
    // Guards the index below, since a failing case could leave fewer rows.
    ASSERT_GE(record().rowCount(), 2);
    const PlanRow& open = rows()[1];
    EXPECT_EQ(open.firstLabel, "046");
    EXPECT_EQ(open.lastLabel, "048");
    EXPECT_EQ(open.state, c.state);
    EXPECT_EQ(open.drawLabel, c.drawLabel);
    EXPECT_EQ(open.drawNumbers, c.drawNumbers);
    // An empty nextFirst means the open row must still be the last row.
    if (c.nextFirst.empty()) {
        EXPECT_EQ(record().rowCount(), 2);
    } else {
        ASSERT_EQ(record().rowCount(), 3);
        EXPECT_EQ(rows()[2].firstLabel, c.nextFirst);
        EXPECT_EQ(rows()[2].lastLabel, c.nextLast);
        EXPECT_EQ(rows()[2].state, RowState::Waiting);
    }
}

// A miss before 048 keeps the row waiting with the latest draw recorded; a miss at 048 is final
// and opens 049..051; a hit at any period settles the row and the next row starts one period
// later; a draw at 049 that skips 048 still leaves the row waiting.
INSTANTIATE_TEST_SUITE_P(
    Engine, OpenRowTest,
    ::testing::Values(
        OpenRowCase{"MissAtFirstPeriod", {{46, false}}, RowState::Waiting, "046", kMiss, "", ""},
        OpenRowCase{
            "MissAtSecondPeriod", {{46, false}, {47, false}}, RowState::Waiting, "047", kMiss, "", ""},
        OpenRowCase{"MissAtLastPeriodIsFinal",
                    {{46, false}, {47, false}, {48, false}},
                    RowState::Missed,
                    "048",
                    kMiss,
                    "049",
                    "051"},
        OpenRowCase{"HitAtFirstPeriod", {{46, true}}, RowState::Hit, "046", kHit, "047", "049"},
        OpenRowCase{"HitAtSecondPeriod", {{46, false}, {47, true}}, RowState::Hit, "047", kHit, "048", "050"},
        OpenRowCase{"HitAtLastPeriod",
                    {{46, false}, {47, false}, {48, true}},
                    RowState::Hit,
                    "048",
                    kHit,
                    "049",
                    "051"},
        OpenRowCase{"SkippedLastPeriodKeepsWaiting",
                    {{46, false}, {49, false}},
                    RowState::Waiting,
                    "049",
                    kMiss,
                    "",
                    ""}),
    [](const auto& instance) { return instance.param.label; });

TEST_F(DrawProcessingTest, OnePeriodRowsSettleAtTheirOwnDraw) {
    addEchoPlan(1);
    // Turns off clearing so the miss at 045 does not empty the plan before the hit is checked.
    m_manager.setClearAfterLosses(0);
    draw(45, false);
    draw(46, true);
    ASSERT_EQ(record().rowCount(), 3);
    // The prediction is compared with itself, so this case checks only labels, state and draw.
    EXPECT_EQ(rows()[0], (PlanRow{"045", "045", RowState::Missed, rows()[0].prediction, "045", kMiss}));
    EXPECT_EQ(rows()[1], (PlanRow{"046", "046", RowState::Hit, rows()[1].prediction, "046", kHit}));
    EXPECT_EQ(rows()[2].firstLabel, "047");
    EXPECT_EQ(rows()[2].lastLabel, "047");
    EXPECT_EQ(rows()[2].state, RowState::Waiting);
}

TEST_F(DrawProcessingTest, LastPeriodOfTheDayWrapsToTheFirst) {
    addEchoPlan(3);
    // Period 082 counts as the last of the day: the row opened after it starts at 001 and runs to
    // 003.
    draw(82, true);
    ASSERT_EQ(record().rowCount(), 2);
    EXPECT_EQ(rows()[0].firstLabel, "082");
    EXPECT_EQ(rows()[1].firstLabel, "001");
    EXPECT_EQ(rows()[1].lastLabel, "003");
}

TEST_F(DrawProcessingTest, SeedsSumWithWrapAndIncludeTheSeedBase) {
    addEchoPlan(3);
    // Setting a title gives a seed base that joins the seed sum in this test.
    m_manager.setTitle("标题");
    constexpr int32_t max = std::numeric_limits<int32_t>::max();
    // With the largest int32 seed the sum overflows 32 bits, so the expected text is the exact
    // 64-bit sum wrapped the same way.
    draw(45, false, max);
    const int64_t exact = int64_t{m_manager.seedBase()} + 45 + max + record().seedOffset;
    EXPECT_EQ(rows()[0].prediction, std::to_string(wrap32(exact)));
}

TEST_F(DrawProcessingTest, SeedZeroChangesNothing) {
    addEchoPlan(3);
    // Seed 0 is accepted, returning true, yet no row is made for the plan.
    EXPECT_TRUE(m_manager.processDraw(period(45), kHit, 0, ""));
    EXPECT_EQ(record().rowCount(), 0);
}

TEST_F(DrawProcessingTest, PlanSeedsInPractice) {
    // addPlan with this spec builds a single-sure kind, checked against a reference configured the
    // same way.
    ASSERT_TRUE(m_manager.addPlan("独胆定1码", "独胆定1码", 3));
    ASSERT_TRUE(m_manager.processDraw(period(45), kMiss, 5000, ""));
    SingleSureKind reference;
    reference.configure(1, "独胆定1码");
    // The seed sum is pinned to a literal offset rather than read from record().seedOffset, so a
    // change in how added plans get their offset fails here.
    EXPECT_EQ(rows()[0].prediction, reference.取下期预测(45 + 5000 + 13923368));
}

struct OddPeriod {
    std::string period;
    std::string firstLabel;  // of the first row, which covers the period itself
    std::string lastLabel;
    std::string drawLabel;
};

// Quotes the period so the empty-string case still prints visibly.
void PrintTo(const OddPeriod& c, std::ostream* os) { *os << "\"" << c.period << "\""; }

class OddPeriodTest : public DrawProcessingTest, public ::testing::WithParamInterface<OddPeriod> {};

// Periods are read for their last two characters; what is not a number counts as 0.
TEST_P(OddPeriodTest, LabelsTheFirstRow) {
    const OddPeriod& c = GetParam();
    addEchoPlan(3);
    // Calls processDraw directly because the helper would build a well-formed period.
    ASSERT_TRUE(m_manager.processDraw(c.period, kMiss, 1000, ""));
    ASSERT_EQ(record().rowCount(), 1);
    EXPECT_EQ(rows()[0].firstLabel, c.firstLabel);
    EXPECT_EQ(rows()[0].lastLabel, c.lastLabel);
    EXPECT_EQ(rows()[0].drawLabel, c.drawLabel);
    EXPECT_EQ(rows()[0].state, RowState::Waiting);
}

// "9223372036854775807" is read from its last two characters "07", and "20261211001" from "01", so
// long text never overflows the label; "abc" and "" give 000.
INSTANTIATE_TEST_SUITE_P(Engine, OddPeriodTest,
                         ::testing::Values(OddPeriod{"7", "007", "009", "007"},
                                           OddPeriod{"abc", "000", "002", "000"},
                                           OddPeriod{"", "000", "002", "000"},
                                           OddPeriod{"20261211001", "001", "003", "001"},
                                           OddPeriod{"9223372036854775807", "007", "009", "007"}));

struct RefusedDraw {
    std::string numbers;
    std::string next;
};

void PrintTo(const RefusedDraw& c, std::ostream* os) {
    *os << "\"" << c.numbers << "\" next \"" << c.next << "\"";
}

class RefusedDrawTest : public DrawProcessingTest, public ::testing::WithParamInterface<RefusedDraw> {};

TEST_P(RefusedDrawTest, ChangesNothing) {
    addEchoPlan(3);
    draw(45, false);
    // Copies the rows first so the check after a refused draw sees any change at all.
    const std::vector<PlanRow> before = rows();
    EXPECT_FALSE(m_manager.processDraw(period(46), GetParam().numbers, 1000, GetParam().next));
    EXPECT_EQ(rows(), before);
}

// The draw must split into exactly three non-empty numbers, and non-empty next numbers must too;
// "1,2,3" with next "1,2" is refused although the draw itself is valid.
INSTANTIATE_TEST_SUITE_P(Engine, RefusedDrawTest,
                         ::testing::Values(RefusedDraw{"", ""}, RefusedDraw{"1,2", ""},
                                           RefusedDraw{"1,2,3,4", ""}, RefusedDraw{",,", ""},
                                           RefusedDraw{"123", ""}, RefusedDraw{kHit, "1,2"},
                                           RefusedDraw{kHit, "1,2,3,4"}, RefusedDraw{kHit, ","}));

TEST_F(DrawProcessingTest, SplitNumbersKeepsInnerEmptyParts) {
    std::vector<std::string> parts;
    // An inner empty part is kept as "", so "1,,3" gives three parts.
    EXPECT_TRUE(PlanManager::splitNumbers("1,,3", parts));
    EXPECT_EQ(parts, (std::vector<std::string>{"1", "", "3"}));
    // A single trailing comma is dropped, so "1,2,3," still gives three parts.
    EXPECT_TRUE(PlanManager::splitNumbers("1,2,3,", parts));
    EXPECT_EQ(parts, (std::vector<std::string>{"1", "2", "3"}));
    // Empty input returns false and clears parts even though they held values from the call
    // before.
    EXPECT_FALSE(PlanManager::splitNumbers("", parts));
    EXPECT_TRUE(parts.empty());
}

struct ClearCase {
    std::string label;
    // The value passed to setClearAfterLosses; 0 turns clearing off.
    int32_t flag;
    int32_t formulaPeriods;
    std::vector<bool> outcomes;  // one draw per period from 045 on
    int32_t rowsAfter;
};

void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.label; }

class ClearAfterLossesTest : public DrawProcessingTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearAfterLossesTest, RowsLeft) {
    const ClearCase& c = GetParam();
    addEchoPlan(c.formulaPeriods);
    m_manager.setClearAfterLosses(c.flag);
    int number = 45;
    for (bool hit : c.outcomes) {
        draw(number++, hit);
    }
    EXPECT_EQ(record().rowCount(), c.rowsAfter);
    // Whatever was cleared, the plan always ends with one open row.
    EXPECT_EQ(rows().back().state, RowState::Waiting);
}

// With clearing on, a final miss empties the plan when one of the two settled rows just before it
// is also a miss: miss, hit, miss leaves only the new open row, while miss, hit, hit, miss keeps
// all five; after clearing, the next lone miss leaves two rows; misses before a three-period row's
// last period never clear.
INSTANTIATE_TEST_SUITE_P(
    Engine, ClearAfterLossesTest,
    ::testing::Values(ClearCase{"MissAmongTwoBefore", 1, 1, {false, true, false}, 1},
                      ClearCase{"FlagOffKeepsRows", 0, 1, {false, true, false}, 4},
                      ClearCase{"MissTooFarBack", 1, 1, {false, true, true, false}, 5},
                      ClearCase{"TwoMissesInARow", 1, 1, {false, false}, 1},
                      ClearCase{"SingleMissAfterClearing", 1, 1, {false, false, false}, 2},
                      ClearCase{"FirstMissAlone", 1, 1, {true, false}, 3},
                      ClearCase{"NonFinalMissesNeverClear", 1, 3, {true, false, false}, 2}),
    [](const auto& instance) { return instance.param.label; });

TEST_F(DrawProcessingTest, MaxRowsDropsTheOldestFirst) {
    addEchoPlan(1);
    m_manager.setClearAfterLosses(0);
    // Caps the plan at three rows, counting the open one.
    m_manager.setMaxRows(3);
    for (int number = 45; number < 55; ++number) {
        // One-period rows with clearing off, so every draw settles a row and opens the next; hits
        // fall on 045, 048, 051 and 054.
        draw(number, number % 3 == 0);
        EXPECT_LE(record().rowCount(), 3);
    }
    ASSERT_EQ(record().rowCount(), 3);
    // Ten draws made eleven rows, and the oldest are dropped first, leaving 053, 054 and the open
    // 055.
    EXPECT_EQ(rows()[0].firstLabel, "053");
    EXPECT_EQ(rows()[1].firstLabel, "054");
    EXPECT_EQ(rows()[2].firstLabel, "055");
}

TEST_F(DrawProcessingTest, BareKindReportsThroughMessageBoxes) {
    test::RecordingMessageBoxes messages;
    // A bare PlanKind reports each interface call to the given message boxes instead of
    // predicting.
    PlanKind bare(&messages);
    m_manager.appendRecord(bare);
    draw(45, true);
    // Its prediction is empty and its verification fails, so even a hit draw leaves the
    // three-period row waiting.
    EXPECT_EQ(rows()[0].prediction, "");
    EXPECT_EQ(rows()[0].state, RowState::Waiting);
    // The order shows the manager asks for the prediction before settling the row against the
    // draw.
    EXPECT_EQ(messages.messages(), (std::vector<std::string>{"错误！接口类函数 取下期预测（） 被直接调用",
                                                             "错误！接口类函数 验证预测 被直接调用"}));
}

struct TargetCase {
    std::string label;
    // Every settled outcome except the last is drawn in the loop; the last one is given to the
    // replayed draw that also knows the next numbers.
    std::vector<bool> outcomes;  // the settled rows, the last one settled by the replayed draw
    int32_t hitRate;
    int32_t r;
    bool wantHit;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.label; }

class TargetOutcomeTest : public DrawProcessingTest, public ::testing::WithParamInterface<TargetCase> {
protected:
    // A generator seed whose first draw in 0..100 is r.
    static uint32_t seedDrawing(int32_t r) {
        for (uint32_t seed = 1;; ++seed) {
            setRandomSeed(seed);
            // Test cases use r up to 100, so the search depends on 100 being reachable from
            // randomInRange(0, 100).
            if (randomInRange(0, 100) == r) {
                return seed;
            }
        }
    }
};

// The echo plan hits the known next numbers 1,2,3 with every prediction, so a wanted hit is
// found at the first attempt and a wanted miss is never found: all ten attempts are made, each
// reading the clock once.
TEST_P(TargetOutcomeTest, AttemptsShowTheWantedOutcome) {
    const TargetCase& c = GetParam();
    addEchoPlan(1);
    m_manager.setClearAfterLosses(0);
    m_manager.setHitRate(c.hitRate);
    int number = 40;
    for (std::size_t i = 0; i + 1 < c.outcomes.size(); ++i) {
        draw(number++, c.outcomes[i]);
    }
    // Reseeds right before processDraw so its first random draw in 0..100 is exactly r.
    setRandomSeed(seedDrawing(c.r));
    const uint32_t readsBefore = m_clock.tickReads();
    // Next numbers "1,2,3" make the manager search for a prediction whose outcome on them matches
    // the wanted one.
    ASSERT_TRUE(m_manager.processDraw(period(number), c.outcomes.back() ? kHit : kMiss, 700, kHit));

    const int32_t attempts = c.wantHit ? 1 : 10;
    EXPECT_EQ(m_clock.tickReads() - readsBefore, static_cast<uint32_t>(attempts));
    // Each attempt moves the seed on, and the expected text leaves the ticks out: a wanted hit at
    // period 45 gives 45 + 700 + 1, a wanted miss 45 + 700 + 10.
    EXPECT_EQ(rows().back().prediction, std::to_string(number + 700 + attempts));
}

// Two misses before the replayed one want a hit at any rate; five hits want a hit only when r is
// 0; otherwise r at or below the hit rate wants a hit, e.g. 80 against 80 hits and 81 misses, and
// a rate of 120 always wants a hit.
INSTANTIATE_TEST_SUITE_P(
    Engine, TargetOutcomeTest,
    ::testing::Values(TargetCase{"TwoMissesWantHit", {false, false}, 80, 100, true},
                      TargetCase{"TwoMissesWantHitAtRateZero", {true, false, false}, 0, 100, true},
                      TargetCase{"FiveHitsWantHitAtZero", {true, true, true, true, true}, 80, 0, true},
                      TargetCase{"FiveHitsWantMissAboveZero", {true, true, true, true, true}, 80, 1, false},
                      TargetCase{"FourHitsFollowTheRate", {false, true, true, true, true}, 80, 81, false},
                      TargetCase{"RateBoundaryWantsHit", {true, false}, 80, 80, true},
                      TargetCase{"AboveRateWantsMiss", {true, false}, 80, 81, false},
                      TargetCase{"RateAboveHundredAlwaysHits", {true, false}, 120, 100, true}),
    [](const auto& instance) { return instance.param.label; });

// After every processed draw each plan ends with exactly one open row and every row before it is
// settled, whatever the kind, the formula periods and whether the next numbers are known.
TEST_F(DrawProcessingTest, EveryDrawLeavesOneOpenRowPerPlan) {
    // Each spec is added as its own plan with three formula periods, so all six kinds run in one
    // manager.
    for (const char* spec :
         {"独胆定1码", "百位定3码", "个位定4码", "二同号复选", "三不同号", "和值单双", "和值大小"}) {
        ASSERT_TRUE(m_manager.addPlan(spec, spec, 3));
    }
    m_manager.setFormulaPeriods(2, "和值大小", true);
    m_manager.setFormulaPeriods(1, "三不同号", true);
    // Makes every clock read advance by 16, so redraw seeds change between attempts.
    m_clock.setTickStep(16);
    const std::vector<std::string> numbers = {"1,2,3", "4,4,6", "2,5,6", "3,3,3", "1,1,5", "6,5,2"};
    for (int number = 1; number <= 82; ++number) {
        // The known next numbers are the following draw's own numbers, and the last period, 82,
        // has none.
        const std::string next =
            number < 82 ? numbers[static_cast<std::size_t>(number + 1) % numbers.size()] : "";
        ASSERT_TRUE(m_manager.processDraw(
            period(number), numbers[static_cast<std::size_t>(number) % numbers.size()], number * 37, next));
        for (const PlanRecord& plan : m_manager.records()) {
            ASSERT_EQ(plan.rows.back().state, RowState::Waiting) << plan.name << " at " << number;
            for (std::size_t i = 0; i + 1 < plan.rows.size(); ++i) {
                EXPECT_NE(plan.rows[i].state, RowState::Waiting) << plan.name << " row " << i;
                EXPECT_FALSE(plan.rows[i].drawLabel.empty()) << plan.name << " row " << i;
            }
        }
    }
}

TEST_F(DrawProcessingTest, RedrawSeedsMoveOnByTheTickCount) {
    addEchoPlan(1);
    m_clock.setTick(1000);
    m_clock.setTickStep(10);
    // With one-period rows the wanted miss is never found against 1,2,3, so all ten attempts run.
    m_manager.setHitRate(-1);  // wants a miss, which the echo plan never gives against 1,2,3
    ASSERT_TRUE(m_manager.processDraw(period(45), kHit, 700, kHit));
    // First row: seed 745 moved on by ticks 1000, 1010, ... 1090 and the attempt number.
    int64_t moved = 745;
    // Each attempt adds the tick it reads: 1000 + 1010 + ... + 1090 = 10450, so 745 becomes 11195.
    for (int64_t attempt = 1; attempt <= 10; ++attempt) {
        moved += 1000 + 10 * (attempt - 1);
    }
    // The last attempt's number, 10, is added once, so the prediction is "11205".
    EXPECT_EQ(rows()[0].prediction, std::to_string(moved + 10));
}

}  // namespace
}  // namespace k3
