// 遗漏 of each number and the chart's series, against a table worked out by hand.
#include "stats/omission.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace k3 {
namespace {

// Oldest first. Number 1 shows in draws 1, 3, 6; 2 in 1, 4; 3 in 1, 5; 4 in 2, 5; 5 in 2, 4, 6;
// 6 in 2, 5.
const std::vector<StatDraw> kSixDraws{
    {"20261210001", {1, 2, 3}}, {"20261210002", {4, 5, 6}}, {"20261210003", {1, 1, 1}},
    {"20261210004", {2, 2, 5}}, {"20261210005", {3, 4, 6}}, {"20261210006", {1, 5, 5}},
};

// One number's expected figures and its per-draw omission series, both worked out by hand from
// kSixDraws.
struct NumberCase {
    NumberOmission figures;
    std::vector<int> series;
};

void PrintTo(const NumberCase& number, std::ostream* out) { *out << "number " << number.figures.number; }

class HandWorked : public ::testing::TestWithParam<NumberCase> {};

TEST_P(HandWorked, FiguresOfTheNumber) {
    const NumberOmission& expected = GetParam().figures;
    // numberOmissions returns one entry per number from 1 to 6 in order, so number n sits at index
    // n - 1.
    const NumberOmission actual = numberOmissions(kSixDraws)[static_cast<std::size_t>(expected.number - 1)];
    EXPECT_EQ(actual.number, expected.number);
    EXPECT_EQ(actual.current, expected.current);
    EXPECT_EQ(actual.longest, expected.longest);
    EXPECT_EQ(actual.appearances, expected.appearances);
    // The average is a fraction such as 3.0 / 4, hence the floating-point comparison.
    EXPECT_DOUBLE_EQ(actual.average, expected.average);
}

TEST_P(HandWorked, SeriesOfTheNumber) {
    EXPECT_EQ(omissionSeries(kSixDraws, GetParam().figures.number), GetParam().series);
}

// Each figures value reads number, current, longest, average, appearances. The series is 0 in a
// draw where the number shows and otherwise one more than the draw before. Number 2 shows in draws
// 1 and 4, so its series is 0, 1, 2, 0, 1, 2. That gives current 2 and longest 2, and the average
// is the missed draws over appearances plus one: (0 + 2 + 2) / (2 + 1) = 4/3.
INSTANTIATE_TEST_SUITE_P(Numbers, HandWorked,
                         ::testing::Values(NumberCase{{1, 0, 2, 3.0 / 4, 3}, {0, 1, 0, 1, 2, 0}},
                                           NumberCase{{2, 2, 2, 4.0 / 3, 2}, {0, 1, 2, 0, 1, 2}},
                                           NumberCase{{3, 1, 3, 4.0 / 3, 2}, {0, 1, 2, 3, 0, 1}},
                                           NumberCase{{4, 1, 2, 4.0 / 3, 2}, {1, 0, 1, 2, 0, 1}},
                                           NumberCase{{5, 0, 1, 3.0 / 4, 3}, {1, 0, 1, 0, 1, 0}},
                                           NumberCase{{6, 1, 2, 4.0 / 3, 2}, {1, 0, 1, 2, 0, 1}}));

// The sum of each draw's three numbers, oldest first: 1+2+3 = 6, 4+5+6 = 15, 1+1+1 = 3, 2+2+5 = 9
// and so on.
TEST(Omission, SumsOfTheDraws) { EXPECT_EQ(sumSeries(kSixDraws), (std::vector<int>{6, 15, 3, 9, 13, 11})); }

// Six is in none of the three draws, so its series grows 1, 2, 3, and its average is 3 missed
// draws over 0 appearances plus one, which is 3.0.
TEST(Omission, ANumberThatNeverAppearedIsOmittedInEveryDraw) {
    const std::vector<StatDraw> draws{{"1", {1, 2, 3}}, {"2", {1, 1, 2}}, {"3", {3, 3, 2}}};
    const NumberOmission six = numberOmissions(draws)[5];
    EXPECT_EQ(six.current, 3);
    EXPECT_EQ(six.longest, 3);
    EXPECT_EQ(six.appearances, 0);
    EXPECT_DOUBLE_EQ(six.average, 3.0);
    EXPECT_EQ(omissionSeries(draws, 6), (std::vector<int>{1, 2, 3}));
}

// Every entry returned for no draws is zero, the average included, and both series are empty.
TEST(Omission, NoDrawsGiveZeros) {
    for (const NumberOmission& figure : numberOmissions({})) {
        EXPECT_EQ(figure.current, 0);
        EXPECT_EQ(figure.longest, 0);
        EXPECT_EQ(figure.appearances, 0);
        EXPECT_DOUBLE_EQ(figure.average, 0.0);
    }
    EXPECT_TRUE(omissionSeries({}, 1).empty());
    EXPECT_TRUE(sumSeries({}).empty());
}

}  // namespace
}  // namespace k3
