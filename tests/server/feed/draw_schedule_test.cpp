/*
 * Tests DrawSchedule in two modes. An interval of zero follows a daily timetable of 82 draws ten
 * minutes apart, from 08:30 to 22:00 Beijing time. A positive interval draws that many seconds
 * after the previous draw. Times are written as Beijing wall-clock strings and turned into UTC
 * seconds by localOf, so each expected value reads as a local time.
 */
#include "server/feed/draw_schedule.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

namespace k3 {
namespace {

// Beijing has no daylight saving, so a fixed 8 × 3600 = 28800 seconds converts local time to UTC
// all year.
constexpr int64_t kChinaOffset = 8 * 3600;

int64_t utcOf(std::string_view dateTime) { return *parseDateTimeAsUtc(dateTime); }
// A Beijing time (UTC+8) as UTC seconds.
int64_t localOf(std::string_view dateTime) { return utcOf(dateTime) - kChinaOffset; }

TEST(DrawScheduleTest, TimetableDrawsEveryTenMinutesFromHalfPastEight) {
    // An interval of 0 selects the timetable mode; the interval-mode tests pass 5.
    const DrawSchedule schedule(0);
    EXPECT_EQ(schedule.timetableTime(*parsePeriod("20261210001")), localOf("2026-12-10 08:30:00"));
    EXPECT_EQ(schedule.timetableTime(*parsePeriod("20261210045")), localOf("2026-12-10 15:50:00"));
    // 082 is the day's last draw: 08:30 plus 81 steps of 10 minutes is 22:00.
    EXPECT_EQ(schedule.timetableTime(*parsePeriod("20261210082")), localOf("2026-12-10 22:00:00"));
}

TEST(DrawScheduleTest, LatestTimetablePeriodAtTheDaysEdges) {
    const DrawSchedule schedule(0);
    // Before 08:30 the latest period is still the previous day's 082, and each period holds until
    // the next one starts, so 08:39:59 is still 001.
    const struct {
        const char* localTime;
        const char* period;
    } cases[] = {
        {"2026-12-10 00:00:00", "20261209082"}, {"2026-12-10 08:29:59", "20261209082"},
        {"2026-12-10 08:30:00", "20261210001"}, {"2026-12-10 08:39:59", "20261210001"},
        {"2026-12-10 08:40:00", "20261210002"}, {"2026-12-10 21:59:59", "20261210081"},
        {"2026-12-10 22:00:00", "20261210082"}, {"2026-12-10 23:59:59", "20261210082"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(periodText(schedule.latestTimetablePeriod(localOf(c.localTime))), c.period) << c.localTime;
    }
}

TEST(DrawScheduleTest, FollowingDrawOnTheTimetableCrossesMidnight) {
    const DrawSchedule schedule(0);
    const ScheduledDraw next =
        schedule.following(*parsePeriod("20261210082"), localOf("2026-12-10 22:00:00"));
    EXPECT_EQ(periodText(next.period), "20261211001");
    EXPECT_EQ(next.at, localOf("2026-12-11 08:30:00"));
    // In timetable mode a draw stamped an hour late keeps its scheduled time, unlike interval mode
    // below.
    EXPECT_EQ(schedule.stampFor(next.at, next.at + 3600), next.at);
}

TEST(DrawScheduleTest, RecentTimetableDrawsAreContiguousUpToNow) {
    const DrawSchedule schedule(0);
    const int64_t now = localOf("2026-12-10 12:05:00");
    const std::vector<ScheduledDraw> draws = schedule.recentDraws(now, 120);
    ASSERT_EQ(draws.size(), 120u);
    // At 12:05 the newest draw is 022 (08:30 + 21 × 10 min = 12:00), so 120 draws reach back into
    // the previous day.
    EXPECT_EQ(periodText(draws.back().period), "20261210022");
    for (size_t i = 1; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].period, nextPeriod(draws[i - 1].period));
        EXPECT_EQ(draws[i].at, schedule.timetableTime(draws[i].period));
        EXPECT_LT(draws[i - 1].at, draws[i].at);
    }
    EXPECT_LE(draws.back().at, now);
}

TEST(DrawScheduleTest, IntervalModeDrawsEveryIntervalAndNumbersOn) {
    const DrawSchedule schedule(5);
    const int64_t lastAt = localOf("2026-12-10 23:00:00");
    // The period number rolls from 082 to the next day's 001 even though the draw is only 5 s
    // after 23:00.
    const ScheduledDraw next = schedule.following(*parsePeriod("20261210082"), lastAt);
    EXPECT_EQ(periodText(next.period), "20261211001");
    EXPECT_EQ(next.at, lastAt + 5);

    const std::vector<ScheduledDraw> draws = schedule.recentDraws(lastAt, 120);
    ASSERT_EQ(draws.size(), 120u);
    EXPECT_EQ(draws.back().at, lastAt);
    // The 120 draws span 119 steps of 5 s that end at lastAt.
    EXPECT_EQ(draws.front().at, lastAt - 119 * 5);
    EXPECT_EQ(periodText(draws.back().period), "20261210082");
}

TEST(DrawScheduleTest, IntervalModeStampsADrawLateByAWholeIntervalWithNow) {
    const DrawSchedule schedule(5);
    const struct {
        int64_t late;
        int64_t stampedLate;
    } cases[] = {{0, 0}, {4, 0}, {5, 5}, {3600, 3600}};
    for (const auto& c : cases) {
        EXPECT_EQ(schedule.stampFor(1000, 1000 + c.late), 1000 + c.stampedLate) << c.late;
    }
}

}  // namespace
}  // namespace k3
