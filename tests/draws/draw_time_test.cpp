// Draw times in the shapes services write them.
#include "draws/draw_time.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ostream>

namespace k3 {
namespace {

struct DrawTimeCase {
    const char* text;
    const char* normal;
};

void PrintTo(const DrawTimeCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class NormalDrawTimeTest : public ::testing::TestWithParam<DrawTimeCase> {};

// normalDrawTime rewrites readable shapes into the form "YYYY-MM-DD HH:MM:SS" and returns any
// other text unchanged.
TEST_P(NormalDrawTimeTest, GivesTheFormTheClockReads) {
    EXPECT_EQ(normalDrawTime(GetParam().text), GetParam().normal);
}

// Slashes and a T become the dash-and-space form, and missing seconds become ":00". Single-digit
// fields are padded, so "2026-1-5 8:30:07" becomes "2026-01-05 08:30:07". Spaces and line ends
// around the text are trimmed.
INSTANTIATE_TEST_SUITE_P(
    Readable, NormalDrawTimeTest,
    ::testing::Values(DrawTimeCase{"2026-12-10 08:30:00", "2026-12-10 08:30:00"},
                      DrawTimeCase{"2026/12/10 08:30:00", "2026-12-10 08:30:00"},
                      DrawTimeCase{"2026-12-10T08:30:00", "2026-12-10 08:30:00"},
                      DrawTimeCase{"2026-12-10 08:30", "2026-12-10 08:30:00"},
                      DrawTimeCase{"2026/12/10 08:30", "2026-12-10 08:30:00"},
                      DrawTimeCase{"2026-12-10 08:30:00 ", "2026-12-10 08:30:00"},
                      DrawTimeCase{" 2026-12-10 08:30:00\r\n", "2026-12-10 08:30:00"},
                      DrawTimeCase{"2026-1-5 8:30:07", "2026-01-05 08:30:07"},
                      // The shape is read here; the clock still refuses a day that does not exist.
                      DrawTimeCase{"2026/02/30 08:30", "2026-02-30 08:30:00"}));

// A date or a time alone, an hour without minutes, a Z suffix, fractional seconds and full-width
// digits are all passed through as given.
INSTANTIATE_TEST_SUITE_P(
    Unreadable, NormalDrawTimeTest,
    ::testing::Values(DrawTimeCase{"", ""}, DrawTimeCase{"soon", "soon"},
                      DrawTimeCase{"2026-12-10", "2026-12-10"}, DrawTimeCase{"08:30:00", "08:30:00"},
                      DrawTimeCase{"2026-12-10 08", "2026-12-10 08"},
                      DrawTimeCase{"2026-12-10 08:30:00Z", "2026-12-10 08:30:00Z"},
                      DrawTimeCase{"2026-12-10 08:30:00.5", "2026-12-10 08:30:00.5"},
                      DrawTimeCase{"２０２６-12-10 08:30:00", "２０２６-12-10 08:30:00"}));

// drawTimeToSeconds gives the same instant as parseBeijingTime applied to the normalized text. A
// shape that is read but names no real day, such as 30 February, gives no instant either way.
TEST(DrawTimeMomentTest, EveryReadableShapeGivesTheSameMoment) {
    const std::optional<int64_t> expected = parseBeijingTime("2026-12-10 08:30:00");
    ASSERT_TRUE(expected.has_value());
    for (const char* text :
         {"2026/12/10 08:30:00", "2026-12-10T08:30:00", "2026-12-10 08:30", "2026-12-10 08:30:00\n"}) {
        EXPECT_EQ(parseBeijingTime(normalDrawTime(text)), expected) << text;
        EXPECT_EQ(drawTimeToSeconds(text), expected) << text;
    }
    EXPECT_FALSE(parseBeijingTime(normalDrawTime("2026/02/30 08:30")).has_value());
    EXPECT_FALSE(drawTimeToSeconds("2026/02/30 08:30").has_value());
    EXPECT_FALSE(drawTimeToSeconds("bad").has_value());
}

// Beijing wall times and the UTC instants they name, across days, months and years.
TEST(BeijingTimeTest, IsUtcPlusEightBothWays) {
    const struct {
        const char* beijing;
        int64_t utc;
    } cases[] = {
        {"1970-01-01 08:00:00", 0},
        {"1970-01-01 00:00:00", -8 * 3600},
        {"2026-12-10 08:30:00", 1796891400 - 8 * 3600},
        {"2026-12-11 04:00:00", *parseDateTimeAsUtc("2026-12-10 20:00:00")},
        {"2027-01-01 07:59:59", *parseDateTimeAsUtc("2026-12-31 23:59:59")},
        {"2026-03-08 15:00:00", *parseDateTimeAsUtc("2026-03-08 07:00:00")},
    };
    // Each case is checked three ways: parsing, formatting back, and the round trip through
    // utcToBeijing and beijingToUtc. Beijing is eight hours ahead, so midnight on 1 January 1970
    // there is -28800, and 04:00 on 11 December is 20:00 UTC the day before.
    for (const auto& c : cases) {
        EXPECT_EQ(parseBeijingTime(c.beijing), c.utc) << c.beijing;
        EXPECT_EQ(formatBeijingTime(c.utc), c.beijing) << c.utc;
        EXPECT_EQ(beijingToUtc(utcToBeijing(c.utc)), c.utc) << c.utc;
    }
    // parseBeijingTime takes only the normal form; the T shape is refused here and must pass
    // through normalDrawTime first.
    EXPECT_FALSE(parseBeijingTime("bad").has_value());
    EXPECT_FALSE(parseBeijingTime("2026-12-10T08:30:00").has_value());
}

}  // namespace
}  // namespace k3
