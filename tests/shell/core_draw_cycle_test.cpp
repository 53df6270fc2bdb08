/*
 * Tests DrawCycle's start-up load and its countdown ticks against a scripted draw service, a fake
 * clock and recording views. The fixture hands one shared EventLog to the main view and to the
 * plan box, so a test can check the order in which updates arrive. DrawCycle is built from the
 * same source, presenter, controller, current draw and history that the tests then inspect. In
 * these tests the first two ticks of each group of three do nothing, and a new draw reaches the
 * labels, the plan box, the history and the list, in that order.
 */
#include "shell/core/draw_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core_fakes.h"
#include "plan/plan_manager.h"
#include "tests/support/counting_event_pump.h"
#include "tests/support/recording_message_boxes.h"

namespace k3 {
namespace {

using test::EventLog;
using test::LoggingPlanView;
using test::RecordingMainView;
using test::ScriptedDrawService;

// The parsed 12:00 is shifted back eight hours, so kNoon is noon at UTC+8 expressed as UTC epoch
// seconds.
const int64_t kNoon = *parseDateTimeAsUtc("2026-12-10 12:00:00") - 8 * 3600;
constexpr const char* kPlan = "独胆定1码";

// The date is followed by a three-digit count, so n = 30 gives 20261210030.
std::string periodNumber(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "20261210%03d", n);
    return text;
}

// Yields three numbers from 1 to 6 spaced two apart, so n = 30 gives "1,3,5" and n = 31 gives
// "2,4,6".
std::string numbersFor(int n) {
    return std::to_string(n % 6 + 1) + "," + std::to_string((n + 2) % 6 + 1) + "," +
           std::to_string((n + 4) % 6 + 1);
}

// rows draws, newest (period rows) first.
DrawTable historyTable(int rows) {
    // Counting down puts the newest draw at index 0, and its last field is 1000 + n.
    DrawTable table;
    for (int n = rows; n >= 1; --n) {
        table.push_back(
            {"x", periodNumber(n), "2026-12-10 10:00:00", numbersFor(n), std::to_string(1000 + n)});
    }
    return table;
}

// The drawn period's fields come first, with its time and numbers, and then the next period and
// the time it is due.
std::vector<std::string> newestFields(int n, const std::string& nextTime) {
    return {"x",     periodNumber(n), "2026-12-10 11:59:00", numbersFor(n), "99", "y", periodNumber(n + 1),
            nextTime};
}

class DrawCycleTest : public ::testing::Test {
protected:
    // The plan is added to the manager before initialise names it through the plan box.
    DrawCycleTest() {
        presenter.attachView(&view);
        manager.addPlan(kPlan, kPlan, periods);
        controller.initialise(planBox, kPlan);
    }

    // Start-up with 30 draws of history and the next draw due at nextTime; the log and the
    // call counts start afresh after it.
    void loadWithThirtyDraws(const std::string& nextTime) {
        // The probe text carries the newest period's three-digit count, matching the period 30
        // given by newestFields.
        service.probeText = "030";
        service.newestFields = newestFields(30, nextTime);
        service.history = historyTable(30);
        ASSERT_TRUE(cycle.loadStartDraws("http://127.0.0.1/advert"));
        // Clearing the log and the counters here means a test counts only what happens after
        // start-up.
        log.clear();
        service.probes = 0;
        service.newestCalls = 0;
    }

    // One group of three timer ticks.
    void tickGroup() {
        for (int i = 0; i < 3; ++i) {
            cycle.onCountdownTick();
        }
    }

    EventLog log;
    RecordingMainView view{&log};
    LoggingPlanView planBox{log};
    ScriptedDrawService service;
    // The third value starts the clock at kNoon.
    FakeClock clock{1000, 16, kNoon};
    test::RecordingMessageBoxes messages;
    test::CountingEventPump events;
    DrawSource source{service, clock};
    MainPresenter presenter;
    PlanManager manager{clock};
    DrawStatus currentDraw;
    DrawHistory history;
    int32_t ticks = 0;
    int32_t periods = 3;
    std::string betPrefix;
    // The controller and the cycle are declared last because both are built from the members
    // above, which must already exist.
    PlanController controller{manager, clock, messages, PlanControllerState{history, periods, betPrefix}};
    DrawCycle cycle{DrawCycleParts{source, service, presenter, controller, currentDraw, history, ticks,
                                   periods, messages, events}};
};

TEST_F(DrawCycleTest, StartWithThirtyDrawsShowsFiftyRowsAndRebuildsThePlanOnce) {
    service.probeText = "030";
    service.newestFields = newestFields(30, "2026-12-10 12:05:00");
    service.history = historyTable(30);
    ASSERT_TRUE(cycle.loadStartDraws("http://127.0.0.1/advert"));

    // Start-up asks for 50 draws even when only 30 exist, and the view is padded to 50 rows with
    // empty pairs.
    EXPECT_EQ(service.requestedCounts, std::vector<int32_t>{50});
    EXPECT_EQ(log.front(), "page:http://127.0.0.1/advert");
    EXPECT_EQ(view.currentPeriod, "当前期号：" + periodNumber(30));
    EXPECT_EQ(view.numberLabels(), "1 0 3 0 5");
    ASSERT_EQ(view.rows.size(), 50u);
    EXPECT_EQ(history.size(), 50u);
    for (std::size_t row = 0; row < 30; ++row) {
        EXPECT_EQ(view.rows[row].first, periodNumber(30 - static_cast<int>(row)));
    }
    for (std::size_t row = 30; row < 50; ++row) {
        EXPECT_EQ(view.rows[row], (std::pair<std::string, std::string>{"", ""}));
    }
    // The plan box is rebuilt once for the whole load, not once for each draw.
    EXPECT_EQ(std::count(log.begin(), log.end(), "planbox"), 1);
    EXPECT_NE(planBox.text.find("当前计划统计：总计"), std::string::npos);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(DrawCycleTest, FailedHistoryShowsBothMessagesAndStops) {
    service.probeText = "030";
    service.newestFields = newestFields(30, "2026-12-10 12:05:00");
    // The newest draw is found but the history select fails, so the detailed message comes first
    // and the general one second, and nothing is shown.
    service.selectSucceeds = false;
    EXPECT_FALSE(cycle.loadStartDraws("http://127.0.0.1/advert"));
    EXPECT_EQ(
        messages.messages(),
        (std::vector<std::string>{"查询最近开奖数据失败！获取最新开奖数据失败!服务器访问失败! 错误代码：9999",
                                  "获取网络开奖数据失败！"}));
    EXPECT_EQ(history.size(), 0u);
    EXPECT_TRUE(view.rows.empty());
    EXPECT_TRUE(planBox.text.empty());
}

TEST_F(DrawCycleTest, TicksOneAndTwoOfEachGroupDoNothing) {
    loadWithThirtyDraws("2026-12-10 12:02:05");
    cycle.onCountdownTick();
    cycle.onCountdownTick();
    EXPECT_TRUE(log.empty());
    cycle.onCountdownTick();
    // With the draw due at 12:02:05 and the clock at noon, 2 minutes 5 seconds remain, shown as
    // "02：05".
    EXPECT_EQ(log, EventLog{"time:02：05"});
}

TEST_F(DrawCycleTest, NewDrawGoesToLabelsPlanHistoryAndListInThatOrder) {
    loadWithThirtyDraws("2026-12-10 12:00:00");
    // Ten seconds after the draw due at noon, the probe reports 031, so this tick group fetches
    // the newest draw.
    clock.setNow(kNoon + 10);
    service.probeText = "031";
    service.newestFields = newestFields(31, "2026-12-10 12:10:00");
    tickGroup();
    EXPECT_EQ(log, (EventLog{"time:正在开奖……", "period:当前期号：" + periodNumber(31), "planbox",
                             "row:" + periodNumber(31) + " " + numbersFor(31)}));
    // The new draw sits at index 1, ahead of the former newest, which moves to index 2.
    ASSERT_EQ(history.size(), 51u);
    EXPECT_EQ(history.at(1).period, periodNumber(31));
    EXPECT_EQ(history.at(2).period, periodNumber(30));
    EXPECT_EQ(view.rows.front().first, periodNumber(31));
    EXPECT_EQ(view.rows.size(), 51u);
    EXPECT_EQ(currentDraw.last.period, periodNumber(31));

    tickGroup();
    // The next draw is due at 12:10:00 and the clock reads 12:00:10, which leaves 9 minutes 50
    // seconds.
    EXPECT_EQ(view.drawTime, "09：50");
}

TEST_F(DrawCycleTest, TheListenerHearsOfANewDrawOnceEverythingShowsIt) {
    loadWithThirtyDraws("2026-12-10 12:00:00");
    std::vector<std::string> heard;
    // These checks inside the callback prove that the history and the list already show the draw
    // when the listener runs.
    cycle.setNewDrawListener([&](const DrawRecord& draw) {
        heard.push_back(draw.period + " " + draw.numbers);
        EXPECT_EQ(history.at(1), draw);
        EXPECT_EQ(view.rows.front().first, draw.period);
    });
    tickGroup();
    // The clock is still at noon and the probe has no new period, so nothing is heard yet.
    EXPECT_TRUE(heard.empty());
    clock.setNow(kNoon + 10);
    service.probeText = "031";
    service.newestFields = newestFields(31, "2026-12-10 12:10:00");
    tickGroup();
    // A second group after the draw is shown must not notify again.
    tickGroup();
    EXPECT_EQ(heard, std::vector<std::string>{periodNumber(31) + " " + numbersFor(31)});
}

TEST_F(DrawCycleTest, ServiceDownKeepsTheDrawDueUntilItReturns) {
    loadWithThirtyDraws("2026-12-10 12:00:00");
    service.probeText = "";
    service.newestSucceeds = false;
    // Each second brings one tick group, and the label stays on the drawing message because no
    // newer period arrives.
    for (int second = 1; second <= 20; ++second) {
        clock.setNow(kNoon + second);
        tickGroup();
        EXPECT_EQ(view.drawTime, "正在开奖……");
    }
    EXPECT_EQ(view.rows.size(), 50u);
    EXPECT_EQ(history.size(), 50u);
    // The last attempt was at the load (noon): one attempt every six seconds since.
    EXPECT_EQ(service.probes, 3);
    EXPECT_EQ(service.newestCalls, 3);

    service.probeText = "031";
    service.newestSucceeds = true;
    service.newestFields = newestFields(31, "2026-12-10 12:10:00");
    // The service is back at noon + 30 s, so this group takes draw 31.
    clock.setNow(kNoon + 30);
    tickGroup();
    EXPECT_EQ(view.rows.front().first, periodNumber(31));
    EXPECT_EQ(history.size(), 51u);
    tickGroup();
    // 12:10:00 minus 12:00:30 leaves 9 minutes 30 seconds.
    EXPECT_EQ(view.drawTime, "09：30");
}

TEST_F(DrawCycleTest, ATickInsideARequestOnlyRepaintsTheLabel) {
    loadWithThirtyDraws("2026-12-10 12:00:00");
    clock.setNow(kNoon + 10);
    service.probeText = "031";
    service.newestFields = newestFields(31, "2026-12-10 12:10:00");
    // The hook runs while the newest-draw request is in progress, as if a timer event were
    // processed during it.
    service.onNewestDraw = [&] {
        view.drawTime.clear();
        tickGroup();  // the window processes its timer while the request runs
    };
    tickGroup();
    // The nested ticks start neither a second probe nor a second request, and they only repaint
    // the label, so the drawing text is logged twice.
    EXPECT_EQ(service.newestCalls, 1);
    EXPECT_EQ(service.probes, 1);
    EXPECT_EQ(history.size(), 51u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "time:正在开奖……"), 2);
}

}  // namespace
}  // namespace k3
