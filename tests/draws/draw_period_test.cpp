// Period texts: which are real, how they follow each other within a day and across days.
#include "draws/draw_period.h"

#include <gtest/gtest.h>

#include <ostream>

namespace k3 {
namespace {

// Each case text has eight date digits followed by a three-digit number. The accepted ones run
// from 001 to 082. A month 13, 29 February outside a leap year, 083, 000, ten characters and a
// letter are all refused. Each accepted text must print back unchanged.
TEST(DrawPeriodTest, TextsReadBackAndInvalidOnesAreRefused) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"20261210045", true},  {"20240229001", true},
        {"20261210082", true},  {"20261310001", false},
        {"20260229001", false}, {"20261210083", false},
        {"20261210000", false}, {"2026121004", false},
        {"2026121004a", false}, {"", false},
    };
    for (const auto& c : cases) {
        const std::optional<DrawPeriod> period = parsePeriod(c.text);
        EXPECT_EQ(period.has_value(), c.valid) << c.text;
        if (period) {
            EXPECT_EQ(periodText(*period), c.text);
        }
    }
}

// After 082 the next period is 001 of the following day, across month and year ends. 20240228082
// goes to 29 February, while 20250228082 goes to 1 March. previousPeriod must undo each step.
TEST(DrawPeriodTest, SuccessionRunsThroughTheDayIntoTheNext) {
    const struct {
        const char* period;
        const char* next;
    } cases[] = {
        {"20261210045", "20261210046"}, {"20261210082", "20261211001"}, {"20261231082", "20270101001"},
        {"20240228082", "20240229001"}, {"20250228082", "20250301001"},
    };
    for (const auto& c : cases) {
        const DrawPeriod period = *parsePeriod(c.period);
        const DrawPeriod next = nextPeriod(period);
        EXPECT_EQ(periodText(next), c.next);
        EXPECT_EQ(previousPeriod(next), period) << c.next;
    }
}

struct FollowCase {
    const char* older;
    const char* newer;
    bool follows;
};

void PrintTo(const FollowCase& pair, std::ostream* out) { *out << pair.older << " then " << pair.newer; }

class PeriodFollows : public ::testing::TestWithParam<FollowCase> {};

TEST_P(PeriodFollows, ByNumberWithinTheDayAndAcrossMidnight) {
    EXPECT_EQ(periodFollows(GetParam().older, GetParam().newer), GetParam().follows);
}

// Periods one number apart on the same day follow, and so does 082 then the next day's 001. A gap,
// a repeat, a skipped day, a new day not at 001, or 081 before the next day's 001 do not. Three
// more pairs are taken as following: 083 then the next day's 001, "abc" as the older text, and two
// month-13 texts one apart.
INSTANTIATE_TEST_SUITE_P(Pairs, PeriodFollows,
                         ::testing::Values(FollowCase{"20261210044", "20261210045", true},
                                           FollowCase{"20261210044", "20261210046", false},
                                           FollowCase{"20261210045", "20261210045", false},
                                           FollowCase{"20261210082", "20261211001", true},
                                           FollowCase{"20261231082", "20270101001", true},
                                           FollowCase{"20261210081", "20261211001", false},
                                           FollowCase{"20261210082", "20261212001", false},
                                           FollowCase{"20261210082", "20261211002", false},
                                           FollowCase{"20261210083", "20261211001", true},
                                           FollowCase{"abc", "20261211001", true},
                                           FollowCase{"20261340001", "20261340002", true}));

}  // namespace
}  // namespace k3
