// The service's side of draw times under the machine's zone: the timetable, the random source
// that fills a new database, the checks of entered draws (add and import), the "today" of the
// advert page, and k3drawd itself. Every zone must give the Beijing answers of the table.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "draws/draw_period.h"
#include "draws/draw_time.h"
#include "server/app/draw_commands.h"
#include "server/feed/draw_entry.h"
#include "server/feed/draw_feed.h"
#include "server/feed/draw_schedule.h"
#include "server/feed/random_source.h"
#include "server/routes/draw_pages.h"
#include "server/store/open_store.h"
#include "tests/support/drawd_process.h"
#include "tests/support/drawd_run.h"
#include "tests/support/temp_dir.h"
#include "zone_test_support.h"

namespace k3 {
namespace {

using test::beijingSeconds;
using test::kZoneInstants;
using test::SetNowClock;
using test::utcSeconds;
using test::ZoneInstant;

// Each run takes one row of kZoneInstants, which holds the Beijing answers written out by hand.
class ZoneInstantTest : public ::testing::TestWithParam<ZoneInstant> {};

// The period after the given one, as text; the text must parse, since the result is dereferenced.
// For example, "20260308040" gives "20260308041".
std::string followingPeriod(const char* period) { return periodText(nextPeriod(*parsePeriod(period))); }

TEST_P(ZoneInstantTest, TimetableNamesTheBeijingPeriods) {
    const ZoneInstant& at = GetParam();
    const DrawSchedule schedule(0);
    // For the row at UTC 2026-12-13 06:20:00 (Beijing 14:20), this must be 20261213036, drawn at
    // 14:20.
    const DrawPeriod latest = schedule.latestTimetablePeriod(utcSeconds(at.utc));
    EXPECT_EQ(periodText(latest), at.latest) << at.why;
    EXPECT_EQ(schedule.timetableTime(latest), beijingSeconds(at.latestTime)) << at.why;
    // Asked from the latest period at its own time, the schedule gives the coming draw: 037 at
    // 14:30 in that row.
    const ScheduledDraw next = schedule.following(latest, schedule.timetableTime(latest));
    EXPECT_EQ(periodText(next.period), at.next) << at.why;
    EXPECT_EQ(next.at, beijingSeconds(at.nextTime)) << at.why;
    EXPECT_EQ(formatBeijingTime(next.at), at.nextTime) << at.why;
}

// A new database filled by the random source, then the page's "today": the draws of the day of
// the newest period, all of them up to it.
TEST_P(ZoneInstantTest, RandomSourceFillsUpToNowAndTodayIsTheNewestPeriodsDay) {
    const ZoneInstant& at = GetParam();
    test::TempDir folder;
    std::string error;
    const std::unique_ptr<DrawStore> store = openDrawStore(folder.file("draws.sqlite3"), error);
    ASSERT_NE(store, nullptr) << error;
    // The feed reads this fixed clock, so start() fills the new database up to the row's instant
    // and no further.
    SetNowClock clock(utcSeconds(at.utc));
    const DrawSchedule schedule(0);
    SystemRandom random;
    DrawFeed feed(*store, schedule, random, clock);
    ASSERT_TRUE(feed.start(error)) << error;

    const DrawStatus status = feed.status();
    EXPECT_EQ(status.last.period, at.latest) << at.why;
    EXPECT_EQ(status.last.drawTime, at.latestTime) << at.why;
    EXPECT_EQ(status.next.period, at.next) << at.why;
    EXPECT_EQ(status.next.drawTime, at.nextTime) << at.why;

    // The first eight characters of a period are its Beijing date, e.g. "20261213".
    const std::string day = std::string(at.latest).substr(0, 8);
    const std::vector<StoredDraw> today = store->ofDay(day).value;
    // A day holds the draws 001 up to the latest, so there are as many as the latest's number: 36
    // for 20261213036.
    ASSERT_EQ(today.size(), static_cast<size_t>(parsePeriod(at.latest)->number)) << at.why;
    // ofDay lists the newest draw first and the day's 001 last.
    EXPECT_EQ(today.front().record.period, at.latest);
    EXPECT_EQ(today.back().record.period, day + "001");
    const std::string page = renderAdvertPage(store->latest(10).value, today);
    // The chart's point list runs from points=" to the closing "/>; each point is written "x,y",
    // so counting commas counts the points, one per draw of today.
    const std::size_t points = page.find("points=\"");
    ASSERT_NE(points, std::string::npos);
    const std::string pointList = page.substr(points, page.find("\"/>", points) - points);
    EXPECT_EQ(static_cast<size_t>(std::count(pointList.begin(), pointList.end(), ',')), today.size());
}

TEST_P(ZoneInstantTest, EntriesAreCheckedAgainstTheBeijingTimetable) {
    const ZoneInstant& at = GetParam();
    SetNowClock clock(utcSeconds(at.utc));
    const DrawSchedule schedule(0);

    // An entry without a time takes the timetable's next draw time.
    const CheckedEntry next = checkDrawEntry({at.next, "3,1,2", "", "", ""}, schedule, clock);
    ASSERT_TRUE(next.draw.has_value()) << at.why << ": " << next.error;
    EXPECT_EQ(next.draw->record.drawTime, at.nextTime);
    EXPECT_EQ(next.draw->drawnAt, beijingSeconds(at.nextTime));

    // An entry that gives its time keeps that time.
    const CheckedEntry timed = checkDrawEntry({at.latest, "6,6,1", at.latestTime, "", ""}, schedule, clock);
    ASSERT_TRUE(timed.draw.has_value()) << at.why << ": " << timed.error;
    EXPECT_EQ(timed.draw->record.drawTime, at.latestTime);
    EXPECT_EQ(timed.draw->drawnAt, beijingSeconds(at.latestTime));

    // Two periods past the latest is refused, and the error names the timetable's next period.
    const std::string tooFar = followingPeriod(at.next);
    const CheckedEntry refused = checkDrawEntry({tooFar, "1,2,3", "", "", ""}, schedule, clock);
    EXPECT_FALSE(refused.draw.has_value()) << at.why;
    EXPECT_EQ(refused.error, "period \"" + tooFar + "\": more than one draw ahead of the timetable, " +
                                 "whose next draw is " + at.next)
        << at.why;
}

// The operator's commands as k3drawd runs them, on a clock set to the instant.
TEST_P(ZoneInstantTest, AddAndImportTakeTheNextDrawAndRefuseTheOneAfter) {
    const ZoneInstant& at = GetParam();
    SetNowClock clock(utcSeconds(at.utc));
    test::TempDir folder;
    const std::string db = folder.file("draws.sqlite3");
    // Runs the command in this process on the fixed clock; stdout and stderr are joined into said,
    // and the exit status is returned.
    const auto run = [&](std::vector<std::string> arguments, std::string& said) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = runDrawCommand(arguments, clock, out, err);
        said = out.str() + err.str();
        return status;
    };
    std::string said;
    EXPECT_EQ(run({"add", "--db", db, at.next, "1,2,3"}, said), 0) << said;
    EXPECT_EQ(said, std::string(at.next) + " 1,2,3 at " + at.nextTime + " added\n");
    EXPECT_EQ(run({"add", "--db", db, at.latest, "4,5,6", "--time", at.latestTime}, said), 0) << said;
    EXPECT_EQ(said, std::string(at.latest) + " 4,5,6 at " + at.latestTime + " added\n");
    const std::string tooFar = followingPeriod(at.next);
    // Refused with exit status 1.
    EXPECT_EQ(run({"add", "--db", db, tooFar, "1,2,3"}, said), 1) << said;
    EXPECT_NE(said.find("whose next draw is " + std::string(at.next)), std::string::npos) << said;

    const std::string accepted = folder.file("accepted.txt");
    // An import line holds fields split by "|+|": game name, period, Beijing time, numbers and a
    // last field.
    std::ofstream(accepted) << "吉林快三|+|" << at.next << "|+|" << at.nextTime << "|+|1,2,3|+|7\n";
    EXPECT_EQ(run({"import", "--db", db, accepted}, said), 0) << said;
    const std::string refused = folder.file("refused.txt");
    // The refused line leaves its time field empty.
    std::ofstream(refused) << "吉林快三|+|" << tooFar << "|+||+|1,2,3|+|7\n";
    EXPECT_EQ(run({"import", "--db", db, refused}, said), 1) << said;
    EXPECT_NE(said.find("whose next draw is " + std::string(at.next)), std::string::npos) << said;
}

// Names each case after its UTC text, with every character that is not a digit or lower-case
// letter turned into '_'.
INSTANTIATE_TEST_SUITE_P(Instants, ZoneInstantTest, ::testing::ValuesIn(kZoneInstants),
                         [](const auto& row) { return test::instantName(row.param); });

// The Beijing timetable at a UTC instant, worked out here from the game's rules alone: the
// newest period and the coming one with its instant.
struct TimetableNow {
    std::string latest;
    std::string next;
    // The UTC seconds of the coming draw.
    int64_t nextAt = 0;
};

// Shifts to Beijing by adding 8 h, then finds the day's start by integer division. Draws come
// every 600 s from 08:30 Beijing, 82 a day, the last at 22:00. Example: UTC 2026-12-13 06:20:00 is
// Beijing 14:20, so into = 51600; (51600 - 30600) / 600 + 1 = 36. The latest period is 036, and
// the next is 037 at 30600 + 36 * 600 = 52200 s into the day, which is 14:30 Beijing, less 8 h for
// UTC.
TimetableNow timetableAt(int64_t utc) {
    constexpr int64_t kDay = 86400;
    constexpr int64_t kFirst = 8 * 3600 + 30 * 60;
    const int64_t beijing = utc + 8 * 3600;
    const int64_t dayStart = beijing / kDay * kDay;
    const auto dayText = [](int64_t start) {
        // Formatting the Beijing-shifted seconds as UTC gives the Beijing calendar date; its year,
        // month and day digits are kept, without the dashes.
        const std::string date = formatDateTimeAsUtc(start);
        return date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
    };
    const auto period = [&](int64_t start, int64_t number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(number));
        return dayText(start) + digits;
    };
    const int64_t into = beijing - dayStart;
    // Before 08:30 the newest draw is the previous day's 082, and the next is today's 001.
    if (into < kFirst) {
        return {period(dayStart - kDay, 82), period(dayStart, 1), dayStart + kFirst - 8 * 3600};
    }
    // After 22:00 the formula climbs past 82 (up to 93 just before midnight), so it is capped.
    const int64_t number = std::min<int64_t>(82, (into - kFirst) / 600 + 1);
    if (number == 82) {
        return {period(dayStart, 82), period(dayStart + kDay, 1), dayStart + kDay + kFirst - 8 * 3600};
    }
    // Period n is drawn at 08:30 + (n - 1) * 600, so the next one, n + 1, falls at 08:30 + n *
    // 600.
    return {period(dayStart, number), period(dayStart, number + 1), dayStart + kFirst + number * 600 - 8 * 3600};
}

// k3drawd in this test's zone names the Beijing period of now and draws today's chart up to it;
// asked again when a draw fell between the reads.
TEST(DrawdUnderZoneTest, NewestPeriodAndTodaysChartAreBeijings) {
    test::TempDir folder;
    // k3drawd runs in this process's zone, the one CTest set.
    test::DrawdProcess drawd({"--db", folder.file("draws.sqlite3")});
    ASSERT_TRUE(drawd.isRunning()) << drawd.error();
    httplib::Client client("127.0.0.1", drawd.port());
    SystemClock clock;
    bool settled = false;
    // If a draw fell between the two timetable reads, either period could be right, so the round
    // is dropped; after three such rounds settled stays false and the test fails.
    for (int attempt = 0; attempt < 3 && !settled; ++attempt) {
        const TimetableNow before = timetableAt(clock.nowSeconds());
        const auto newest = client.Get("/newphase");
        const auto advert = client.Get("/advert");
        const TimetableNow after = timetableAt(clock.nowSeconds());
        ASSERT_TRUE(newest && advert);
        if (before.latest != after.latest) {
            continue;
        }
        settled = true;
        EXPECT_EQ(newest->body, before.latest);
        const std::size_t points = advert->body.find("points=\"");
        ASSERT_NE(points, std::string::npos) << advert->body;
        const std::string pointList = advert->body.substr(points, advert->body.find("\"/>", points) - points);
        // One chart point for each of today's draws, up to and including the newest.
        EXPECT_EQ(std::count(pointList.begin(), pointList.end(), ','), parsePeriod(before.latest)->number);
    }
    EXPECT_TRUE(settled);
}

// k3drawd add, run as the operator runs it, takes the Beijing timetable's next draw and refuses
// the one after it.
TEST(DrawdUnderZoneTest, AddTakesTheNextBeijingDraw) {
    test::TempDir folder;
    const std::string db = folder.file("draws.sqlite3");
    SystemClock clock;
    bool settled = false;
    for (int attempt = 0; attempt < 3 && !settled; ++attempt) {
        const TimetableNow before = timetableAt(clock.nowSeconds());
        const test::ProcessEnd added = test::runDrawd({"add", "--db", db, before.next, "1,2,3"});
        // The period after the next must be refused.
        const test::ProcessEnd ahead = test::runDrawd({"add", "--db", db, followingPeriod(before.next.c_str()), "1,2,3"});
        if (timetableAt(clock.nowSeconds()).latest != before.latest) {
            continue;
        }
        settled = true;
        EXPECT_EQ(added.exitStatus, 0) << added.output;
        // The reported time is nextAt moved back to Beijing and formatted.
        EXPECT_EQ(added.output, before.next + " 1,2,3 at " + formatDateTimeAsUtc(before.nextAt + 8 * 3600) + " added\n");
        EXPECT_EQ(ahead.exitStatus, 1) << ahead.output;
        EXPECT_NE(ahead.output.find("whose next draw is " + before.next), std::string::npos) << ahead.output;
    }
    EXPECT_TRUE(settled);
}

}  // namespace
}  // namespace k3
