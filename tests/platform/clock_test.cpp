/*
 * Checks the UTC conversions between "YYYY-MM-DD HH:MM:SS" text and seconds since 1970, and the
 * FakeClock other tests use. Parsing yields an empty optional for any other layout, for trailing
 * text, and for a month, day or hour that does not exist. Formatting is its inverse, shown by
 * round trips that take in a leap day and one second before the epoch.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace k3 {
namespace {

TEST(ParseDateTimeTest, AcceptsCalendarDateTimes) {
    EXPECT_EQ(parseDateTimeAsUtc("1970-01-01 00:00:00"), 0);
    EXPECT_EQ(parseDateTimeAsUtc("2026-12-10 08:30:00"), 1796891400);
    EXPECT_EQ(parseDateTimeAsUtc("2024-02-29 23:59:59"), 1709251199);
}

TEST(ParseDateTimeTest, RejectsAnythingElse) {
    for (const char* text :
         {"", "2026-12-10", "2026-13-01 00:00:00", "2026-02-29 00:00:00", "2026-12-10 24:00:00",
          "2026-12-10 08:30:00x", "abc", "2026/12/10 08:30:00", "2026-12-10T08:30:00"}) {
        // 2026 is no leap year, so 02-29 is refused, as are hour 24, month 13 and a "T" or "/" in
        // place of the expected separators.
        EXPECT_FALSE(parseDateTimeAsUtc(text).has_value()) << text;
    }
}

TEST(FormatDateTimeTest, WritesTheCalendarParseReads) {
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "1970-01-01 00:00:00"},
        {1796891400, "2026-12-10 08:30:00"},
        {1709251199, "2024-02-29 23:59:59"},
        {-1, "1969-12-31 23:59:59"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDateTimeAsUtc(c.seconds), c.text) << c.seconds;
        EXPECT_EQ(parseDateTimeAsUtc(c.text), c.seconds) << c.text;
    }
}

TEST(FakeClockTest, TicksAdvanceByStepAndWrap) {
    // The first read gives the start value; the second adds 0x20 to 0xFFFFFFF0 and wraps at 32
    // bits to 0x10.
    FakeClock clock(0xFFFFFFF0u, 0x20);
    EXPECT_EQ(clock.millisecondsSinceStart(), 0xFFFFFFF0u);
    EXPECT_EQ(clock.millisecondsSinceStart(), 0x10u);
    EXPECT_EQ(clock.tickReads(), 2u);
}

TEST(FakeClockTest, LocalTimesUseItsOffset) {
    FakeClock clock(0, 0, 1494000000);
    EXPECT_EQ(clock.secondsSinceBase(), 1494000000);  // a UTC+8 clock: equals Unix time
    FakeClock utc(0, 0, 1000, 0);
    // With 0 as the fourth argument, secondsSinceBase is the given value less 8 × 3600 = 28800
    // seconds.
    EXPECT_EQ(utc.secondsSinceBase(), 1000 - 8 * 3600);
}

}  // namespace
}  // namespace k3
