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

TEST_P(NormalDrawTimeTest, GivesTheFormTheClockReads) {
    EXPECT_EQ(normalDrawTime(GetParam().text), GetParam().normal);
}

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

INSTANTIATE_TEST_SUITE_P(
    Unreadable, NormalDrawTimeTest,
    ::testing::Values(DrawTimeCase{"", ""}, DrawTimeCase{"soon", "soon"},
                      DrawTimeCase{"2026-12-10", "2026-12-10"}, DrawTimeCase{"08:30:00", "08:30:00"},
                      DrawTimeCase{"2026-12-10 08", "2026-12-10 08"},
                      DrawTimeCase{"2026-12-10 08:30:00Z", "2026-12-10 08:30:00Z"},
                      DrawTimeCase{"2026-12-10 08:30:00.5", "2026-12-10 08:30:00.5"},
                      DrawTimeCase{"２０２６-12-10 08:30:00", "２０２６-12-10 08:30:00"}));

TEST(DrawTimeMomentTest, EveryReadableShapeGivesTheSameMoment) {
    FakeClock clock;
    const std::optional<int64_t> expected = clock.localToSeconds("2026-12-10 08:30:00");
    ASSERT_TRUE(expected.has_value());
    for (const char* text :
         {"2026/12/10 08:30:00", "2026-12-10T08:30:00", "2026-12-10 08:30", "2026-12-10 08:30:00\n"}) {
        EXPECT_EQ(clock.localToSeconds(normalDrawTime(text)), expected) << text;
    }
    EXPECT_FALSE(clock.localToSeconds(normalDrawTime("2026/02/30 08:30")).has_value());
}

}  // namespace
}  // namespace k3
