/*
 * Drives the client's startup end to end. Each test builds an AppState from fakes for the clock,
 * message boxes, event pump, updater files and process starter, and attaches recording window
 * parts. It then runs StartupFacade's prepare and start against a real k3drawd child process or
 * against closed init endpoints. When the endpoints come from drawd, startService has to run
 * before makeState, and start follows only after prepare succeeds. Results are read back from the
 * recording view, plan box, splash and message boxes, and TearDown drops the state before the
 * service it talks to.
 */
#include "shell/core/startup_facade.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core_fakes.h"
#include "shell/core/app_init_controller.h"
#include "tests/support/closed_init_url.h"
#include "tests/support/counting_event_pump.h"
#include "tests/support/drawd_process.h"
#include "tests/support/drawd_run.h"
#include "tests/support/recording_message_boxes.h"
#include "tests/support/recording_process_starter.h"
#include "tests/support/temp_dir.h"
#include "updater/updater_launch.h"

namespace k3 {
namespace {

namespace fs = std::filesystem;
using test::closedInitUrl;
using test::DrawdProcess;
using test::FakeSplash;
using test::MemoryUpdaterFiles;
using test::RecordingMainView;
using test::RecordingProcessStarter;

// Written out as the updater when an update is accepted; the accepted-update test compares the
// written file with these bytes.
constexpr std::string_view kUpdaterImage = "updater image bytes";

class StartupTest : public ::testing::Test {
protected:
    void TearDown() override {
        state.reset();
        drawd.reset();
    }

    // A k3drawd with the extra arguments; the test stops when it cannot start.
    void startService(std::vector<std::string> arguments = {}) {
        // The database lives in the test's temporary folder, so each test's service starts from
        // its own file, and a later add command can write to that same file.
        arguments.insert(arguments.end(), {"--db", folder.file("draws.sqlite3")});
        drawd = std::make_unique<DrawdProcess>(arguments);
        ASSERT_TRUE(drawd->isRunning()) << drawd->error();
    }

    // The application state as the program makes it, with the window's side replaced; on the
    // system clock unless told.
    void makeState(InitEndpoints endpoints, std::string_view updaterImage = kUpdaterImage,
                   Clock* stateClock = nullptr) {
        // Without a clock argument the fixture's SystemClock is used.
        state = std::make_unique<AppState>(AppPlatform{stateClock ? *stateClock : clock, messages, events,
                                                       files, processes, updaterImage, folder.path().string(),
                                                       std::move(endpoints)});
        // The profile is this build's, so version offers are compared with its version, and any
        // message it raises goes to the recording boxes.
        state->setProductProfile(thisBuildProfile(messages));
        state->attachWindow(WindowParts{view, planBox, splash});
        // View and state both get one formula period, so the plan built at start agrees with the
        // view; the full-start test expects formulaPeriods 1 in the copied plan.
        view.formulaPeriods = "1";
        state->formulaPeriods = 1;
        // The splash is opened here so that each test can check that startup closed it, on success
        // and on failure alike.
        splash.show("正在连接服务器……");
    }

    test::TempDir folder;
    std::unique_ptr<DrawdProcess> drawd;
    SystemClock clock;
    test::RecordingMessageBoxes messages{false};
    test::CountingEventPump events;
    MemoryUpdaterFiles files;
    RecordingProcessStarter processes;
    RecordingMainView view;
    StoredPlanView planBox;
    FakeSplash splash;
    std::unique_ptr<AppState> state;
};

TEST_F(StartupTest, FullStartFromTheLocalServiceWhenThePrimaryIsDown) {
    // The three links given to the service come back in the init data and become the three links
    // of the view's bar.
    startService({"--link", "开奖直播=http://127.0.0.1/live", "--link", "走势图=http://127.0.0.1/trend",
                  "--link", "联系我们=http://127.0.0.1/contact"});
    // The first endpoint is closed, so prepare has to fall back to the second, the local service.
    makeState({closedInitUrl(), drawd->initUrl()});
    StartupFacade startup(*state);
    // On failure the first recorded message, if any, is printed to show why startup stopped.
    ASSERT_TRUE(startup.prepare(planBox)) << (messages.messages().empty() ? "" : messages.messages().front());
    ASSERT_TRUE(startup.start()) << (messages.messages().empty() ? "" : messages.messages().front());

    EXPECT_TRUE(messages.messages().empty());
    EXPECT_FALSE(splash.open);
    ASSERT_EQ(view.links.size(), 3u);
    // Links sit 99 pixels apart from a left edge of 6: 6, 6+99=105 and 105+99=204, all on the row
    // at top 674.
    const int lefts[] = {6, 105, 204};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(view.links[i].left, lefts[i]);
        EXPECT_EQ(view.links[i].top, 674);
    }
    EXPECT_EQ(view.links[1].caption, "走势图");
    EXPECT_EQ(view.links[1].target, "http://127.0.0.1/trend");

    // The page opened in the view is the first advert address from the init data, and it must not
    // be empty.
    EXPECT_EQ(view.page, state->initInfo.advert1);
    EXPECT_FALSE(view.page.empty());
    // A full start shows 50 draw rows. The first row is the history entry at 1, and the
    // current-period label carries the period of the held last draw.
    ASSERT_EQ(view.rows.size(), 50u);
    EXPECT_EQ(state->drawHistory.size(), 50u);
    EXPECT_EQ(view.rows.front().first, state->drawHistory.at(1).period);
    EXPECT_EQ(view.currentPeriod, "当前期号：" + state->drawSource().held().last.period);
    EXPECT_FALSE(state->drawSource().held().last.period.empty());

    PlanRecord plan;
    // The plan named in the profile exists after start and has rows, and its statistics line is in
    // the plan box.
    ASSERT_TRUE(state->planManager().copyPlan("独胆定1码", plan));
    EXPECT_EQ(plan.formulaPeriods, 1);
    EXPECT_GT(plan.rowCount(), 0);
    EXPECT_NE(planBox.text().find("当前计划统计：总计"), std::string::npos);
}

TEST_F(StartupTest, AFedServiceWithoutDrawsShowsTheDrawDueUntilTheFirstArrives) {
    // With --source feed the service starts with no draws and takes them only from what is written
    // to its database.
    startService({"--source", "feed"});
    // Seconds pass on a fake clock, so that each round of ticks may ask the service again.
    FakeClock seconds(0, 16, clock.nowSeconds());
    // Here the first endpoint is the service and the second is closed, the reverse of the full
    // start.
    makeState({drawd->initUrl(), closedInitUrl()}, kUpdaterImage, &seconds);
    StartupFacade startup(*state);
    ASSERT_TRUE(startup.prepare(planBox)) << (messages.messages().empty() ? "" : messages.messages().front());
    ASSERT_TRUE(startup.start()) << (messages.messages().empty() ? "" : messages.messages().front());
    EXPECT_TRUE(messages.messages().empty());
    // With no draws the label has only its prefix and all 50 rows are empty pairs, yet the plan
    // statistics still appear.
    EXPECT_EQ(view.currentPeriod, "当前期号：");
    EXPECT_EQ(view.rows.size(), 50u);
    EXPECT_EQ(view.rows.front(), (std::pair<std::string, std::string>{"", ""}));
    EXPECT_NE(planBox.text().find("当前计划统计：总计"), std::string::npos);

    // Each round moves the fake clock 7 seconds and fires three countdown ticks; while no draw
    // arrives, the due draw keeps showing the drawing-in-progress text.
    const auto ticks = [&] {
        seconds.advance(7);
        for (int tick = 0; tick < 3; ++tick) {
            state->drawCycle().onCountdownTick();
        }
    };
    for (int round = 0; round < 3; ++round) {
        ticks();
        EXPECT_EQ(view.drawTime, "正在开奖……");
    }
    EXPECT_EQ(view.rows.size(), 50u);

    // A second drawd process writes draw 20200101001 with dice 6,1,3 straight into the same
    // database file.
    const test::ProcessEnd added =
        test::runDrawd({"add", "--db", folder.file("draws.sqlite3"), "20200101001", "6,1,3"});
    ASSERT_EQ(added.exitStatus, 0) << added.output;
    // The service takes up the other process's write within its poll.
    for (int round = 0; round < 100 && view.rows.size() == 50u; ++round) {
        // Waits at most 100 rounds of 50 ms, about five seconds, and ends as soon as a 51st row
        // appears.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ticks();
    }
    EXPECT_EQ(view.currentPeriod, "当前期号：20200101001");
    ASSERT_EQ(view.rows.size(), 51u);
    // The new draw heads the rows with its dice sorted, so 6,1,3 shows as 1,3,6.
    EXPECT_EQ(view.rows.front(), (std::pair<std::string, std::string>{"20200101001", "1,3,6"}));
    EXPECT_EQ(state->drawHistory.at(1).period, "20200101001");
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(StartupTest, BothEndpointsFailingShowsTheInitErrorAndStops) {
    // Two closed endpoints make init fail: exactly one message is shown, and nothing of the window
    // is filled in.
    makeState({closedInitUrl(), closedInitUrl()});
    EXPECT_FALSE(StartupFacade(*state).prepare(planBox));
    ASSERT_EQ(messages.messages().size(), 1u);
    // rfind from position 0 matches only at the start, so this checks that the message begins with
    // the init failure text.
    EXPECT_EQ(messages.messages().front().rfind("初始化连接服务器失败！：", 0), 0u)
        << messages.messages().front();
    EXPECT_FALSE(splash.open);
    EXPECT_TRUE(view.links.empty());
    EXPECT_TRUE(planBox.text().empty());
}

TEST_F(StartupTest, ClosingTheWindowDuringInitEndsWithoutAMessage) {
    makeState({closedInitUrl(), closedInitUrl()});
    // With requests stopped before prepare, the failure counts as the window closing, so no
    // message box is shown.
    state->stopRequests();
    EXPECT_FALSE(StartupFacade(*state).prepare(planBox));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(StartupTest, ANewerVersionAsksAndARefusalStopsTheStart) {
    const fs::path offered = folder.path() / "client-1.5";
    // The file is made so the service has a client to offer under the version it is given.
    std::ofstream(offered) << "new client";
    startService({"--offer-version", "1.5", "--offer-file", offered.string()});
    makeState({drawd->initUrl(), closedInitUrl()});
    // As decimal numbers 1.5 is newer than this build's 1.41, so prepare asks once. setAnswer is
    // not called, the question is refused, and prepare fails with no process started and the plan
    // box untouched.
    EXPECT_FALSE(StartupFacade(*state).prepare(planBox));
    ASSERT_EQ(messages.questions().size(), 1u);
    EXPECT_EQ(messages.questions().front(), "澜星吉林快三平刷独胆计划已经更新至1.5\r\n点击确定立即更新");
    EXPECT_FALSE(splash.open);
    EXPECT_TRUE(processes.started().empty());
    EXPECT_TRUE(planBox.text().empty());
}

TEST_F(StartupTest, AcceptedUpdateStartsTheUpdaterAndStopsTheStart) {
    const fs::path offered = folder.path() / "client-1.5";
    std::ofstream(offered) << "new client";
    startService({"--offer-version", "1.5", "--offer-file", offered.string()});
    makeState({drawd->initUrl(), closedInitUrl()});
    // Answering yes writes the updater image to updaterPath and starts it with five arguments, the
    // offered version third; prepare still returns false, so the old client does not go on.
    messages.setAnswer(true);
    EXPECT_FALSE(StartupFacade(*state).prepare(planBox));
    ASSERT_EQ(processes.started().size(), 1u);
    EXPECT_EQ(processes.started()[0].program, state->updaterPath);
    EXPECT_EQ(files.files.at(state->updaterPath), kUpdaterImage);
    ASSERT_EQ(processes.started()[0].arguments.size(), 5u);
    EXPECT_EQ(processes.started()[0].arguments[2], "1.5");
}

TEST_F(StartupTest, ABuildWithoutAnUpdaterNeitherAsksNorWritesOne) {
    const fs::path offered = folder.path() / "client-1.5";
    std::ofstream(offered) << "new client";
    startService({"--offer-version", "1.5", "--offer-file", offered.string()});
    // An empty updater image is passed; prepare goes on as though no update were offered.
    makeState({drawd->initUrl(), closedInitUrl()}, {});
    messages.setAnswer(true);
    EXPECT_TRUE(StartupFacade(*state).prepare(planBox));
    EXPECT_TRUE(messages.questions().empty());
    EXPECT_TRUE(processes.started().empty());
    EXPECT_FALSE(files.files.contains(state->updaterPath));
}

TEST_F(StartupTest, TheSameVersionGoesOnWithoutAQuestion) {
    // As a decimal number 1.410 equals this build's 1.41, so it counts as the same version and no
    // question is asked.
    const fs::path offered = folder.path() / "client-1.410";
    std::ofstream(offered) << "same client";
    startService({"--offer-version", "1.410", "--offer-file", offered.string()});
    makeState({drawd->initUrl(), closedInitUrl()});
    EXPECT_TRUE(StartupFacade(*state).prepare(planBox));
    EXPECT_TRUE(messages.questions().empty());
}

TEST_F(StartupTest, LinkBarFollowsTheStartUpData) {
    // No prepare runs here, so initInfo is empty and the bar gets no links; buildLinkBar returns
    // the number of links it laid out.
    makeState({closedInitUrl(), closedInitUrl()});
    AppInitController controller(*state);
    EXPECT_EQ(controller.buildLinkBar(), 0);
    EXPECT_TRUE(view.links.empty());

    // A target list shorter than the names gives the extra link no address rather than
    // reading past the list.
    state->initInfo.linkNames = {"甲", "乙"};
    state->initInfo.linkTargets = {"http://127.0.0.1/a"};
    EXPECT_EQ(controller.buildLinkBar(), 2);
    ASSERT_EQ(view.links.size(), 2u);
    EXPECT_EQ(view.links[0].target, "http://127.0.0.1/a");
    EXPECT_EQ(view.links[1].target, "");
    // The second link still takes its own slot: 6+99=105.
    EXPECT_EQ(view.links[1].left, 105);
}

TEST_F(StartupTest, ALeftoverUpdaterIsRemovedWhenTheStateIsMade) {
    // Real disk files are used, so the constructor's removal of a leftover updater shows on the
    // file system.
    DiskUpdaterFiles disk;
    const std::string leftover = updaterPathIn(folder.path().string());
    std::ofstream(leftover) << "old updater";
    // This AppPlatform has no endpoints; the constructor alone must find and delete the updater
    // left in the folder.
    AppState fresh(
        AppPlatform{clock, messages, events, disk, processes, kUpdaterImage, folder.path().string()});
    EXPECT_EQ(fresh.updaterPath, leftover);
    EXPECT_FALSE(fs::exists(leftover));
}

}  // namespace
}  // namespace k3
