// The window's side under the machine's zone: the countdown, the decision that a draw is due and
// the live draw taken, first on set instants and then against a real k3drawd running in another
// zone (UTC) while this process runs in the zone CTest set.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/shell/core_fakes.h"
#include "draws/countdown.h"
#include "draws/draw_source.h"
#include "draws/draw_time.h"
#include "shell/core/app_state.h"
#include "shell/core/draw_cycle.h"
#include "shell/core/product_profile.h"
#include "shell/core/startup_facade.h"
#include "tests/support/closed_init_url.h"
#include "tests/support/counting_event_pump.h"
#include "tests/support/drawd_process.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_process_starter.h"
#include "tests/support/scripted_draw_service.h"
#include "tests/support/temp_dir.h"
#include "zone_test_support.h"

namespace k3 {
namespace {

using test::beijingSeconds;
using test::kZoneInstants;
using test::SetNowClock;
using test::utcSeconds;
using test::ZoneInstant;

// The latest-draw reply of a service: the draw of period at its time, and the coming one.
std::vector<std::string> newestFields(const char* period, const char* time, const char* next, const char* nextTime) {
    return {"吉林快三", period, time, "1,2,3", "77", "吉林快三", next, nextTime};
}

class WindowZoneInstantTest : public ::testing::TestWithParam<ZoneInstant> {};

TEST_P(WindowZoneInstantTest, CountsDownToTheNextDrawAndTakesItWhenDue) {
    const ZoneInstant& at = GetParam();
    const int64_t now = utcSeconds(at.utc);
    const int64_t due = beijingSeconds(at.nextTime);
    SetNowClock clock(now);
    test::ScriptedDrawService service;
    service.probeText = at.latest;
    service.newestFields = newestFields(at.latest, at.latestTime, at.next, at.nextTime);
    DrawSource source(service, clock);

    DrawStatus status;
    ASSERT_TRUE(source.fetchLatestDraw(status)) << at.why;
    EXPECT_EQ(source.nextDrawTime(), due) << at.why;
    EXPECT_EQ(source.countdownText(), at.countdown) << at.why;

    // One second before the draw nothing is asked, however long ago the last attempt was.
    service.newestFields = newestFields(at.next, at.nextTime, "20991231082", "2099-12-31 22:00:00");
    const int calls = service.probes;
    clock.setNow(std::max(due - 1, now + DrawSource::kMinSecondsBetweenAttempts));
    if (clock.nowSeconds() < due) {
        EXPECT_EQ(source.countdownText(), "00：01") << at.why;
        EXPECT_FALSE(source.fetchLatestDraw(status)) << at.why;
        EXPECT_EQ(service.probes, calls) << at.why;
    }

    // Past the draw time the countdown is empty and the draw, once the service has it, is taken.
    clock.setNow(std::max(due + 1, now + DrawSource::kMinSecondsBetweenAttempts));
    EXPECT_EQ(source.countdownText(), "") << at.why;
    service.probeText = std::string(at.next).substr(8);
    ASSERT_TRUE(source.fetchLatestDraw(status)) << at.why;
    EXPECT_EQ(source.held().last.period, at.next) << at.why;
    EXPECT_EQ(source.nextDrawTime(), beijingSeconds("2099-12-31 22:00:00")) << at.why;
}

INSTANTIATE_TEST_SUITE_P(Instants, WindowZoneInstantTest, ::testing::ValuesIn(kZoneInstants),
                         [](const auto& row) { return test::instantName(row.param); });

// The window-free start-up and draw cycle as the program runs them, on this machine's clock and
// zone, against a k3drawd on UTC.
class WindowAgainstUtcServiceTest : public ::testing::Test {
protected:
    void TearDown() override {
        state.reset();
        drawd.reset();
    }

    void startAll(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--db", folder.file("draws.sqlite3")});
        drawd = std::make_unique<test::DrawdProcess>(arguments, test::DrawdStart{.timeZone = "UTC"});
        ASSERT_TRUE(drawd->isRunning()) << drawd->error();
        state = std::make_unique<AppState>(AppPlatform{clock, messages, events, files, processes, "",
                                                       folder.path().string(),
                                                       InitEndpoints{drawd->initUrl(), test::closedInitUrl()}});
        state->setProductProfile(thisBuildProfile(messages));
        state->attachWindow(WindowParts{view, planBox, splash});
        view.formulaPeriods = "1";
        state->formulaPeriods = 1;
        StartupFacade startup(*state);
        ASSERT_TRUE(startup.prepare(planBox)) << (messages.messages().empty() ? "" : messages.messages().front());
        ASSERT_TRUE(startup.start()) << (messages.messages().empty() ? "" : messages.messages().front());
        ASSERT_FALSE(state->drawSource().held().last.period.empty());
    }

    // One acting round of the countdown timer: three ticks, as every 300 ms in the window.
    void tickRound() {
        for (int tick = 0; tick < 3; ++tick) {
            state->drawCycle().onCountdownTick();
        }
    }

    test::TempDir folder;
    std::unique_ptr<test::DrawdProcess> drawd;
    SystemClock clock;
    test::RecordingMessageBoxes messages{false};
    test::CountingEventPump events;
    test::MemoryUpdaterFiles files;
    test::RecordingProcessStarter processes;
    test::RecordingMainView view;
    StoredPlanView planBox;
    test::FakeSplash splash;
    std::unique_ptr<AppState> state;
};

// On the timetable the countdown names the time to the Beijing timetable's next draw: ten
// minutes at most by day, the night's wait at most ten and a half hours.
TEST_F(WindowAgainstUtcServiceTest, CountsDownToTheTimetablesNextDraw) {
    startAll({});
    const DrawSource& source = state->drawSource();
    const std::string& nextText = source.held().next.drawTime;
    const std::optional<int64_t> nextWall = parseDateTimeAsUtc(nextText);
    ASSERT_TRUE(nextWall.has_value()) << nextText;
    // The service's next draw is the timetable's: on a ten-minute step from 08:30 Beijing.
    EXPECT_EQ((*nextWall - 8 * 3600 - 30 * 60) % 600, 0) << nextText;
    const std::optional<int64_t> nextAt = beijingSeconds(nextText.c_str());
    EXPECT_EQ(source.nextDrawTime(), *nextAt);
    const int64_t before = clock.nowSeconds();
    tickRound();
    const int64_t after = clock.nowSeconds();
    EXPECT_GT(*nextAt, before - 1);
    EXPECT_LE(*nextAt - after, 10 * 3600 + 30 * 60);
    const std::string early = formatCountdown(static_cast<int32_t>(*nextAt - before));
    const std::string late = formatCountdown(static_cast<int32_t>(*nextAt - after));
    EXPECT_TRUE(view.drawTime == early || view.drawTime == late || view.drawTime == kDrawDueText)
        << view.drawTime << " (expected " << early << ")";
}

// A draw a second: the window takes a live draw within the six seconds between its attempts.
TEST_F(WindowAgainstUtcServiceTest, TakesALiveDraw) {
    startAll({"--interval", "1"});
    const std::string first = state->drawSource().held().last.period;
    const int64_t started = clock.nowSeconds();
    for (int round = 0; round < 200 && state->drawSource().held().last.period == first; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        tickRound();
    }
    const std::string taken = state->drawSource().held().last.period;
    ASSERT_GT(taken, first) << "no live draw taken in " << clock.nowSeconds() - started << " s; the window shows "
                            << view.drawTime;
    EXPECT_EQ(view.currentPeriod, std::string(kCurrentPeriodCaption) + taken);
    EXPECT_EQ(view.rows.front().first, taken);
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
}  // namespace k3
