/*
 * Checks two things. formatCountdown writes seconds as minutes and seconds joined by a full-width
 * colon, with no cap on minutes and an empty text for negatives. advanceTimerTicks counts ticks in
 * a counter the caller holds, acts on every third tick and resets the counter to 0.
 */
#include "draws/countdown.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace k3 {
namespace {

struct CountdownCase {
    int32_t seconds;
    const char* text;
};

// Names each case by its seconds in gtest's output instead of the struct's raw bytes.
void PrintTo(const CountdownCase& c, std::ostream* out) { *out << c.seconds; }

class FormatCountdownTest : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(FormatCountdownTest, MinutesAndSecondsWithFullWidthColon) {
    EXPECT_EQ(formatCountdown(GetParam().seconds), GetParam().text);
}

// 125 seconds is 2 minutes 5 seconds, so "02：05"; 6000 seconds is 100 minutes, shown with three
// digits.
INSTANTIATE_TEST_SUITE_P(Seconds, FormatCountdownTest,
                         ::testing::Values(CountdownCase{125, "02：05"}, CountdownCase{0, "00：00"},
                                           CountdownCase{9, "00：09"}, CountdownCase{59, "00：59"},
                                           CountdownCase{60, "01：00"}, CountdownCase{600, "10：00"},
                                           CountdownCase{6000, "100：00"}, CountdownCase{-1, ""},
                                           CountdownCase{INT32_MIN, ""}));

TEST(TimerTicksTest, ActsOnEveryThirdTick) {
    int32_t ticks = 0;
    std::vector<bool> acted;
    for (int i = 0; i < 9; ++i) {
        acted.push_back(advanceTimerTicks(ticks));
    }
    // Nine ticks from 0 make three full cycles, which leaves the counter back at 0.
    EXPECT_EQ(acted, (std::vector<bool>{false, false, true, false, false, true, false, false, true}));
    EXPECT_EQ(ticks, 0);
}

TEST(TimerTicksTest, CounterGoesUpUntilTheActingTick) {
    int32_t ticks = 0;
    advanceTimerTicks(ticks);
    EXPECT_EQ(ticks, 1);
    advanceTimerTicks(ticks);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(advanceTimerTicks(ticks));
    EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace k3
