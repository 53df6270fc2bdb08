// The six plan kinds: predictions from known seeds, verification against draws, copies, and the
// bare interface object's reports.
#include "plan/distinct_numbers_kind.h"
#include "plan/position_codes_kind.h"
#include "plan/same_number_kind.h"
#include "plan/single_sure_kind.h"
#include "plan/sum_big_small_kind.h"
#include "plan/sum_odd_even_kind.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "tests/support/recording_message_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace k3 {
namespace {

// Each helper returns a freshly configured kind, so every case starts from its own object.
std::unique_ptr<PlanKind> singleSure(int32_t count) {
    auto kind = std::make_unique<SingleSureKind>();
    kind->configure(count, "独胆");
    return kind;
}

std::unique_ptr<PlanKind> positionCodes(int32_t position, int32_t count) {
    auto kind = std::make_unique<PositionCodesKind>();
    kind->configure(position, count, "定码");
    return kind;
}

std::unique_ptr<PlanKind> sameNumber(int32_t repeat) {
    auto kind = std::make_unique<SameNumberKind>();
    kind->configure(repeat, "同号");
    return kind;
}

std::unique_ptr<PlanKind> distinctNumbers(int32_t required) {
    auto kind = std::make_unique<DistinctNumbersKind>();
    // The fixed 4 matches the four numbers in each expected distinct prediction, while the first
    // argument sets how many draw numbers must match.
    kind->configure(required, 4, "不同号");
    return kind;
}

std::unique_ptr<PlanKind> sumOddEven() {
    auto kind = std::make_unique<SumOddEvenKind>();
    kind->configure(1, 3, "和值单双");
    return kind;
}

std::unique_ptr<PlanKind> sumBigSmall() {
    auto kind = std::make_unique<SumBigSmallKind>();
    kind->configure(1, 3, "和值大小");
    return kind;
}

struct PredictionCase {
    std::string label;
    // A factory rather than an object, so each test gets a new kind; plain functions such as
    // sumOddEven fit without a lambda.
    std::function<std::unique_ptr<PlanKind>()> make;
    int32_t seed;
    std::string expected;
};

void PrintTo(const PredictionCase& c, std::ostream* os) { *os << c.label; }

class PredictionTest : public ::testing::TestWithParam<PredictionCase> {};

TEST_P(PredictionTest, FromSeed) {
    const PredictionCase& c = GetParam();
    EXPECT_EQ(c.make()->取下期预测(c.seed), c.expected);
}

TEST_P(PredictionTest, EqualSeedsGiveEqualPredictions) {
    const PredictionCase& c = GetParam();
    const auto kind = c.make();
    const std::string first = kind->取下期预测(c.seed);
    // A call with a different seed in between must not change the next result, so a prediction
    // depends on its seed alone.
    kind->取下期预测(c.seed + 17);
    EXPECT_EQ(kind->取下期预测(c.seed), first);
}

// Seed 2 values worked out by hand from the sequence 45, 29216, 24198, 17795, 29484.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PredictionTest,
    ::testing::Values(
        PredictionCase{"SingleSure1Seed1", [] { return singleSure(1); }, 1, "06"},
        PredictionCase{"SingleSure3Seed1", [] { return singleSure(3); }, 1, "06,06,05"},
        PredictionCase{"SingleSure0Seed1", [] { return singleSure(0); }, 1, "06"},
        PredictionCase{"SingleSure1Seed2", [] { return singleSure(1); }, 2, "04"},
        PredictionCase{"SingleSure3Seed2", [] { return singleSure(3); }, 2, "04,03,01"},
        PredictionCase{"PositionCodes3Seed1", [] { return positionCodes(1, 3); }, 1, "01 05 06"},
        PredictionCase{"PositionCodes1Seed1", [] { return positionCodes(2, 1); }, 1, "06"},
        PredictionCase{"PositionCodes6Seed1", [] { return positionCodes(3, 6); }, 1, "01 02 03 04 05 06"},
        PredictionCase{"PositionCodes3Seed2", [] { return positionCodes(1, 3); }, 2, "01 03 04"},
        PredictionCase{"PositionCodes7Seed1", [] { return positionCodes(1, 7); }, 1, "01 02 03 04 05 06"},
        PredictionCase{"SameNumber3Seed1", [] { return sameNumber(3); }, 1, "666"},
        PredictionCase{"SameNumber2Seed1", [] { return sameNumber(2); }, 1, "66"},
        PredictionCase{"SameNumber1Seed2", [] { return sameNumber(1); }, 2, "4"},
        PredictionCase{"SameNumber3Seed2", [] { return sameNumber(3); }, 2, "444"},
        PredictionCase{"DistinctSeed1", [] { return distinctNumbers(3); }, 1, "1,3,5,6"},
        PredictionCase{"DistinctSeed2", [] { return distinctNumbers(3); }, 2, "1,3,4,6"},
        PredictionCase{"OddEvenSeed1", sumOddEven, 1, "双"},
        PredictionCase{"OddEvenSeed2", sumOddEven, 2, "双"},
        PredictionCase{"BigSmallSeed1", sumBigSmall, 1, "大"},
        PredictionCase{"BigSmallSeed2", sumBigSmall, 2, "大"}),
    [](const auto& instance) { return instance.param.label; });

TEST(PlanKinds, SumKindsGiveBothAnswersOverManySeeds) {
    const auto oddEven = sumOddEven();
    const auto bigSmall = sumBigSmall();
    std::vector<std::string> seen;
    for (int32_t seed = 1; seed <= 40; ++seed) {
        // Both answers go into one list, but each answer text comes from only one kind, so each
        // check still tests a single kind.
        seen.push_back(oddEven->取下期预测(seed));
        seen.push_back(bigSmall->取下期预测(seed));
    }
    for (const char* answer : {"单", "双", "大", "小"}) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), answer), seen.end()) << answer;
    }
}

struct VerificationCase {
    std::string label;
    std::function<std::unique_ptr<PlanKind>()> make;
    std::string draw;
    std::string prediction;
    bool hit;
};

void PrintTo(const VerificationCase& c, std::ostream* os) { *os << c.label; }

class VerificationTest : public ::testing::TestWithParam<VerificationCase> {};

TEST_P(VerificationTest, AgainstDraw) {
    const VerificationCase& c = GetParam();
    // The draw is split on commas before verification; the prediction is passed as its raw text.
    EXPECT_EQ(c.make()->验证预测(splitText(c.draw, ","), c.prediction), c.hit);
}

// A single-sure code hits when its digit is among the draw numbers, and a position code checks
// only the number at its position; distinct numbers compare text exactly, so "01" does not match
// "1", and three equal draw numbers do not reach a count of two; sums split odd 7 from even 10 and
// small 10 from big 11, and full-width digits are summed too, 6+6+1 giving big.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VerificationTest,
    ::testing::Values(
        VerificationCase{"SingleSureDigitInsideCode", [] { return singleSure(1); }, "3,4,6", "03", true},
        VerificationCase{"SingleSureMiss", [] { return singleSure(1); }, "1,2,4", "03", false},
        VerificationCase{"SingleSureThirdNumber", [] { return singleSure(3); }, "1,2,5", "06,06,05", true},
        VerificationCase{"SingleSureEmptyElement", [] { return singleSure(1); }, "1,,4", "03", false},
        VerificationCase{"PositionHundreds", [] { return positionCodes(1, 3); }, "5,1,2", "01 05 06", true},
        VerificationCase{"PositionTensMiss", [] { return positionCodes(2, 3); }, "5,2,1", "01 05 06", false},
        VerificationCase{"PositionUnits", [] { return positionCodes(3, 3); }, "2,2,6", "01 05 06", true},
        VerificationCase{"PositionEmptyElement", [] { return positionCodes(2, 3); }, "1,,3", "01 05 06",
                         false},
        VerificationCase{"SamePairInDraw", [] { return sameNumber(2); }, "1,5,5", "55", true},
        VerificationCase{"SameTripleNotInDraw", [] { return sameNumber(3); }, "1,5,5", "555", false},
        VerificationCase{"SameSingle", [] { return sameNumber(1); }, "2,3,4", "3", true},
        VerificationCase{"DistinctTwoOfTwo", [] { return distinctNumbers(2); }, "1,2,3", "1,3,5,6", true},
        VerificationCase{"DistinctOneOfTwo", [] { return distinctNumbers(2); }, "1,2,4", "1,3,5,6", false},
        VerificationCase{"DistinctThreeOfThree", [] { return distinctNumbers(3); }, "1,3,5", "1,3,5,6", true},
        VerificationCase{"DistinctCountsEachPart", [] { return distinctNumbers(2); }, "3,3,3", "1,3,5,6",
                         false},
        VerificationCase{"DistinctExactText", [] { return distinctNumbers(1); }, "01,02,03", "1,2,3,4",
                         false},
        VerificationCase{"OddSum7", sumOddEven, "1,2,4", "单", true},
        VerificationCase{"OddSum7NotEven", sumOddEven, "1,2,4", "双", false},
        VerificationCase{"EvenSum10", sumOddEven, "2,3,5", "双", true},
        VerificationCase{"SmallSum10", sumBigSmall, "2,3,5", "小", true},
        VerificationCase{"BigSum11", sumBigSmall, "2,4,5", "大", true},
        VerificationCase{"Sum11NotSmall", sumBigSmall, "2,4,5", "小", false},
        VerificationCase{"FullWidthDigitsSum", sumBigSmall, "６,６,１", "大", true}),
    [](const auto& instance) { return instance.param.label; });

TEST(PlanKinds, ConfigureSetsParametersNameAndLayout) {
    PositionCodesKind few;
    few.configure(1, 3, "百位定3码");
    EXPECT_EQ(few.param1(), 1);
    EXPECT_EQ(few.param2(), 3);
    EXPECT_EQ(few.getName(), "百位定3码");
    // Count 3 gives the compact layout while count 4 gives the detailed one, and configure leaves
    // formula periods at 3.
    EXPECT_EQ(few.getDisplayMode(), static_cast<int32_t>(DisplayMode::Compact));
    EXPECT_EQ(few.getFormulaPeriods(), 3);

    PositionCodesKind many;
    many.configure(3, 4, "个位定4码");
    EXPECT_EQ(many.getDisplayMode(), static_cast<int32_t>(DisplayMode::Detailed));

    SingleSureKind single;
    single.configure(1, "独胆定1码");
    EXPECT_EQ(single.param1(), 1);
    // The single-sure configure takes one parameter, so param2 stays 0.
    EXPECT_EQ(single.param2(), 0);
    EXPECT_EQ(single.getDisplayMode(), static_cast<int32_t>(DisplayMode::Detailed));
}

TEST(PlanKinds, CloneIsADeepCopyOfTheSameKind) {
    PositionCodesKind original;
    original.configure(2, 3, "十位定3码");
    original.setFormulaPeriods(1);
    const std::unique_ptr<PlanKind> copy = original.clone();
    // Reconfiguring the original after cloning must leave the copy unchanged.
    original.configure(3, 5, "changed");

    ASSERT_NE(dynamic_cast<PositionCodesKind*>(copy.get()), nullptr);
    EXPECT_EQ(copy->getName(), "十位定3码");
    EXPECT_EQ(copy->param1(), 2);
    EXPECT_EQ(copy->param2(), 3);
    EXPECT_EQ(copy->getFormulaPeriods(), 1);
    // The copy predicts "01 05 06" for seed 1, the same as position 1 with count 3, so position
    // does not change this prediction.
    EXPECT_EQ(copy->取下期预测(1), "01 05 06");
}

TEST(PlanKinds, BareInterfaceReportsDirectCalls) {
    test::RecordingMessageBoxes messages;
    PlanKind bare(&messages);
    // A bare kind still has defaults: three formula periods and display mode 1.
    EXPECT_EQ(bare.getFormulaPeriods(), 3);
    EXPECT_EQ(bare.getDisplayMode(), 1);

    EXPECT_EQ(bare.取下期预测(1), "");
    // The clone's failed verification lands in the same recorder, so the clone keeps the
    // original's message boxes.
    EXPECT_FALSE(bare.clone()->验证预测({"1", "2", "3"}, "1"));
    EXPECT_EQ(messages.messages(), (std::vector<std::string>{"错误！接口类函数 取下期预测（） 被直接调用",
                                                             "错误！接口类函数 验证预测 被直接调用"}));
}

}  // namespace
}  // namespace k3
