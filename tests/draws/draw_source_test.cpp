/*
 * Drives DrawSource with a scripted service and a fake clock set to noon Beijing time. A fetch
 * acts only when the next draw is due and six seconds have passed since the last attempt. It then
 * sends a probe for the newest period, and makes the full call for eight fields only when the
 * probe's last three characters differ from the held period's. An accepted draw becomes held(),
 * and its next draw time starts the countdown. Refused or repeated replies leave held() as it was.
 */
#include "draws/draw_source.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/scripted_draw_service.h"

namespace k3 {
namespace {

using test::ScriptedDrawService;

// 2026-12-10 12:00:00 on Beijing time (UTC+8), the draws' time.
const int64_t kNoon = *parseDateTimeAsUtc("2026-12-10 12:00:00") - 8 * 3600;

// Fields in reply order: the period is second, the numbers fourth, the seed fifth (77 comes back
// as out.last.seed) and the next draw time eighth. The others are placeholders.
std::vector<std::string> newestFields(const std::string& period, const std::string& numbers,
                                      const std::string& nextTime) {
    return {"x", period, "2026-12-10 11:50:00", numbers, "77", "y", period + "+1", nextTime};
}

class DrawSourceTest : public ::testing::Test {
protected:
    // source is built from service and clock, and members are built in declaration order, so both
    // are declared above it.
    DrawSourceTest() : clock(0, 0, kNoon), source(service, clock) {}

    // Accepts a draw whose successor is due at noon plus dueIn seconds.
    void acceptDraw(const std::string& period, int64_t dueIn) {
        // "new" is no period's tail, so the full call always follows this probe.
        service.probeText = "probe-new";
        service.newestFields = newestFields(period, "1,2,3", localText(kNoon + dueIn));
        DrawStatus out;
        ASSERT_TRUE(source.fetchLatestDraw(out));
        // Zeroed so that each test counts only the requests it makes itself.
        service.probes = 0;
        service.newestCalls = 0;
    }

    // Adds eight hours to the UTC instant and splits it into a day and a second of that day. For
    // example, kNoon + 600 gives second 43800, written as 12:10:00.
    static std::string localText(int64_t utcSeconds) {
        const int64_t local = utcSeconds + 8 * 3600;
        const int64_t day = local / 86400;
        const int64_t second = local % 86400;
        // Only times on 2026-12-10 are used here.
        EXPECT_EQ(day, (*parseDateTimeAsUtc("2026-12-10 00:00:00")) / 86400);
        char text[32];
        std::snprintf(text, sizeof text, "2026-12-10 %02d:%02d:%02d", static_cast<int>(second / 3600),
                      static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
        return text;
    }

    ScriptedDrawService service;
    FakeClock clock;
    DrawSource source;
};

TEST_F(DrawSourceTest, FirstFetchAcceptsTheDrawAndSchedulesTheNext) {
    service.probeText = "045";
    service.newestFields = newestFields("20261210045", "1,3,5", "2026-12-10 12:10:00");
    DrawStatus out;
    ASSERT_TRUE(source.fetchLatestDraw(out));
    EXPECT_EQ(out.last.period, "20261210045");
    EXPECT_EQ(out.last.numbers, "1,3,5");
    EXPECT_EQ(out.last.seed, 77);
    EXPECT_EQ(source.held(), out);
    // The next draw at 12:10:00 Beijing time is kNoon + 600; with the clock still at noon, the
    // countdown shows ten minutes.
    EXPECT_EQ(source.nextDrawTime(), kNoon + 600);
    EXPECT_EQ(source.countdownText(), "10：00");
}

struct NextTimeCase {
    const char* nextTime;
    const char* countdown;  // right after the draw was accepted at noon
};

void PrintTo(const NextTimeCase& c, std::ostream* out) { *out << '"' << c.nextTime << '"'; }

class NextDrawTimeTest : public DrawSourceTest, public ::testing::WithParamInterface<NextTimeCase> {};

// A readable next draw time starts the countdown; one that cannot be read leaves the draw due.
TEST_P(NextDrawTimeTest, StartsTheCountdownWhenReadable) {
    service.probeText = "045";
    service.newestFields = newestFields("20261210045", "1,3,5", GetParam().nextTime);
    DrawStatus out;
    ASSERT_TRUE(source.fetchLatestDraw(out));
    EXPECT_EQ(source.countdownText(), GetParam().countdown);
}

// Slash dates, a T separator, missing seconds, and trailing spaces or line ends all start the
// countdown. 12:10:30 leaves 630 seconds, shown as "10：30". A time alone, 32 December and an empty
// text give no countdown.
INSTANTIATE_TEST_SUITE_P(Shapes, NextDrawTimeTest,
                         ::testing::Values(NextTimeCase{"2026-12-10 12:10:00", "10：00"},
                                           NextTimeCase{"2026/12/10 12:10:00", "10：00"},
                                           NextTimeCase{"2026-12-10T12:10:00", "10：00"},
                                           NextTimeCase{"2026-12-10 12:10", "10：00"},
                                           NextTimeCase{"2026-12-10 12:10:00 ", "10：00"},
                                           NextTimeCase{"2026-12-10 12:10:30\r\n", "10：30"},
                                           NextTimeCase{"12:10", ""}, NextTimeCase{"2026-12-32 12:10:00", ""},
                                           NextTimeCase{"", ""}));

// Fetches at 6, 13 and so on up to 594 seconds must return false without reaching the service. At
// the due second the countdown reads "00：00", and one second later it is empty.
TEST_F(DrawSourceTest, NoRequestBeforeTheNextDrawIsDue) {
    acceptDraw("20261210045", 600);
    for (int second = 6; second < 600; second += 7) {
        clock.setNow(kNoon + second);
        DrawStatus out;
        EXPECT_FALSE(source.fetchLatestDraw(out));
    }
    EXPECT_EQ(service.probes, 0);
    EXPECT_EQ(service.newestCalls, 0);
    clock.setNow(kNoon + 600);
    EXPECT_EQ(source.countdownText(), "00：00");
    clock.setNow(kNoon + 601);
    EXPECT_EQ(source.countdownText(), "");
}

// The attempt at 60 seconds fails in the full call. At 65 seconds, five seconds later, nothing is
// asked; at 66 the probe is sent again.
TEST_F(DrawSourceTest, AttemptsAreSixSecondsApart) {
    acceptDraw("20261210045", 60);
    service.newestSucceeds = false;
    DrawStatus out;
    clock.setNow(kNoon + 60);
    EXPECT_FALSE(source.fetchLatestDraw(out));
    EXPECT_EQ(service.probes, 1);
    clock.setNow(kNoon + 65);
    EXPECT_FALSE(source.fetchLatestDraw(out));
    EXPECT_EQ(service.probes, 1);
    clock.setNow(kNoon + 66);
    EXPECT_FALSE(source.fetchLatestDraw(out));
    EXPECT_EQ(service.probes, 2);
}

// The second fetch in the same second is held back by the six-second spacing, so the service sees
// one probe and one full call.
TEST_F(DrawSourceTest, TwoDueTicksInOneSecondAskOnce) {
    acceptDraw("20261210045", 60);
    service.newestSucceeds = false;
    clock.setNow(kNoon + 61);
    DrawStatus out;
    source.fetchLatestDraw(out);
    source.fetchLatestDraw(out);
    EXPECT_EQ(service.probes, 1);
    EXPECT_EQ(service.newestCalls, 1);
}

struct ProbeCase {
    const char* heldPeriod;
    const char* probe;
    bool fullCall;
};

void PrintTo(const ProbeCase& c, std::ostream* out) {
    *out << c.heldPeriod << " probe \"" << c.probe << "\"";
}

class ProbeRuleTest : public DrawSourceTest, public ::testing::WithParamInterface<ProbeCase> {};

// The probe names the newest period by its last three characters; the full call follows only
// when those differ from the held period's.
TEST_P(ProbeRuleTest, FullCallOnlyWhenThePeriodTailDiffers) {
    const ProbeCase& c = GetParam();
    acceptDraw(c.heldPeriod, 60);
    clock.setNow(kNoon + 60);
    service.probeText = c.probe;
    service.newestFields = newestFields("20261210046", "2,2,6", "2026-12-10 12:11:00");
    DrawStatus out;
    EXPECT_EQ(source.fetchLatestDraw(out), c.fullCall);
    EXPECT_EQ(service.probes, 1);
    EXPECT_EQ(service.newestCalls, c.fullCall ? 1 : 0);
}

// Whitespace and line ends around the probe are ignored, so "20261210045\r\n" and " 045\t" match
// the held period. "<html>045</html>" ends in "ml>", and "\r\n" or an empty probe leaves nothing
// to match, so these lead to the full call. A held period of "045" matches both the short probe
// and the full text.
INSTANTIATE_TEST_SUITE_P(Periods, ProbeRuleTest,
                         ::testing::Values(ProbeCase{"20261210045", "045", false},
                                           ProbeCase{"20261210045", "20261210045", false},
                                           ProbeCase{"20261210045", "046", true},
                                           ProbeCase{"20261210045", "", true}, ProbeCase{"045", "045", false},
                                           ProbeCase{"045", "20261210045", false},
                                           ProbeCase{"20261210045", "<html>045</html>", true},
                                           ProbeCase{"20261210045", "20261210045\n", false},
                                           ProbeCase{"20261210045", "20261210045\r\n", false},
                                           ProbeCase{"20261210045", " 045\t", false},
                                           ProbeCase{"20261210045", "20261210046\n", true},
                                           ProbeCase{"20261210045", "\r\n", true}));

// Texts shorter than three characters are compared whole, so an empty probe matches only an empty
// period. "期45" and "第期45" end alike, while "第45" does not.
TEST(ProbeMatchTest, ComparesTheLastThreeCharactersOfBoth) {
    EXPECT_TRUE(probeMatchesPeriod("045", "20261210045"));
    EXPECT_FALSE(probeMatchesPeriod("046", "20261210045"));
    EXPECT_TRUE(probeMatchesPeriod("", ""));
    EXPECT_FALSE(probeMatchesPeriod("", "20261210045"));
    EXPECT_TRUE(probeMatchesPeriod("期45", "第期45"));
    EXPECT_FALSE(probeMatchesPeriod("期45", "第45"));
}

// Before any draw is held, the held period is empty. An empty probe matches it, so no full call is
// made and the fetch returns false.
TEST_F(DrawSourceTest, EmptyProbeBeforeAnyDrawAsksNothingMore) {
    service.probeText = "";
    service.newestFields = newestFields("20261210045", "1,3,5", "2026-12-10 12:10:00");
    DrawStatus out;
    EXPECT_FALSE(source.fetchLatestDraw(out));
    EXPECT_EQ(service.newestCalls, 0);
}

// A reply naming the held period is no new draw. The fetch returns false, and held() and the next
// draw time stay as they were, though out is still written. The attempt still counts for spacing,
// so at 65 seconds no probe is sent.
TEST_F(DrawSourceTest, ReplyWithTheHeldPeriodIsNoNewDraw) {
    acceptDraw("20261210045", 60);
    const DrawStatus held = source.held();
    clock.setNow(kNoon + 60);
    service.probeText = "046";
    service.newestFields = newestFields("20261210045", "6,6,6", "2026-12-10 12:20:00");
    DrawStatus out;
    EXPECT_FALSE(source.fetchLatestDraw(out));
    EXPECT_EQ(out.last.numbers, "6,6,6");  // overwritten all the same
    EXPECT_EQ(source.held(), held);
    EXPECT_EQ(source.nextDrawTime(), kNoon + 60);
    clock.setNow(kNoon + 65);
    EXPECT_FALSE(source.fetchLatestDraw(out));
    EXPECT_EQ(service.probes, 1);
}

// Replies of two, nine or no fields are refused without writing out or held(). The clock moves six
// seconds each round so that every round is a fresh attempt, which makes three full calls in all.
TEST_F(DrawSourceTest, ReplyWithoutEightFieldsChangesNothing) {
    for (const std::vector<std::string>& fields :
         {std::vector<std::string>{"A", "B"}, std::vector<std::string>(9, "9"), std::vector<std::string>{}}) {
        service.newestFields = fields;
        service.probeText = "046";
        DrawStatus out;
        out.last.period = "untouched";
        clock.advance(6);
        EXPECT_FALSE(source.fetchLatestDraw(out));
        EXPECT_EQ(out.last.period, "untouched");
        EXPECT_TRUE(source.held().last.period.empty());
    }
    EXPECT_EQ(service.newestCalls, 3);
}

// onNewestDraw runs inside the full call, so a fetch from there re-enters the source. That nested
// fetch must return false without a second probe or call.
TEST_F(DrawSourceTest, NestedFetchDuringARequestReturnsAtOnce) {
    acceptDraw("20261210045", 60);
    clock.setNow(kNoon + 70);
    service.probeText = "046";
    service.newestFields = newestFields("20261210046", "2,2,6", "2026-12-10 12:11:00");
    bool nestedResult = true;
    service.onNewestDraw = [&] {
        clock.advance(10);  // well past the six seconds: only the busy flag can stop it
        DrawStatus nested;
        nestedResult = source.fetchLatestDraw(nested);
    };
    DrawStatus out;
    EXPECT_TRUE(source.fetchLatestDraw(out));
    EXPECT_FALSE(nestedResult);
    EXPECT_EQ(service.probes, 1);
    EXPECT_EQ(service.newestCalls, 1);
}

// When the next draw time cannot be read, nextDrawTime stays 0 and the countdown is empty. The
// draw therefore stays due, and six seconds later both the probe and the full call are made again.
TEST_F(DrawSourceTest, UnreadableDrawTimeKeepsTheDrawDue) {
    service.probeText = "045";
    service.newestFields = newestFields("20261210045", "1,3,5", "soon");
    DrawStatus out;
    ASSERT_TRUE(source.fetchLatestDraw(out));
    EXPECT_EQ(source.nextDrawTime(), 0);
    EXPECT_EQ(source.countdownText(), "");
    clock.advance(6);
    service.probeText = "046";
    EXPECT_FALSE(source.fetchLatestDraw(out));
    EXPECT_EQ(service.newestCalls, 2);
}

}  // namespace
}  // namespace k3
