/*
 * Tests DrawFeed, which makes draws into a DrawStore on a DrawSchedule's timetable or interval, or
 * only follows draws others store when its origin is Feed. A fake clock set to 12:05 Beijing time
 * on one day drives every test, and the Service helper builds the store, schedule, random source
 * and feed and starts them in that order. The cases cover the first history fill, status, advance
 * making due draws, catching up after a restart, interval mode, several writers and followers
 * sharing one file, and the Feed origin, which never makes draws and only picks up stored ones
 * through refresh or advance.
 */
#include "server/feed/draw_feed.h"

#include "tests/support/temp_dir.h"
#include "platform/clock.h"
#include "server/feed/random_source.h"
#include "server/store/open_store.h"

#include <gtest/gtest.h>

namespace k3 {
namespace {

// Beijing time is UTC+8, 28800 seconds.
constexpr int64_t kChinaOffset = 8 * 3600;

// The text is read as UTC and then moved back eight hours, giving the instant of that Beijing wall
// time. "2026-12-10 12:05:00" becomes 04:05 UTC. The optional is dereferenced unchecked, so the
// text must parse.
int64_t localOf(std::string_view dateTime) { return *parseDateTimeAsUtc(dateTime) - kChinaOffset; }

// Periods run on without gaps or repeats, newest first.
void expectContiguous(const std::vector<StoredDraw>& newestFirst) {
    // Each adjacent pair is checked, so an empty or one-draw history passes. The ASSERT inside
    // this void helper ends only the helper.
    for (size_t i = 1; i < newestFirst.size(); ++i) {
        const std::optional<DrawPeriod> newer = parsePeriod(newestFirst[i - 1].record.period);
        const std::optional<DrawPeriod> older = parsePeriod(newestFirst[i].record.period);
        ASSERT_TRUE(newer && older);
        EXPECT_EQ(*newer, nextPeriod(*older)) << newestFirst[i].record.period;
    }
}

class DrawFeedTest : public ::testing::Test {
protected:
    // A store, schedule and feed on the fake clock, started.
    struct Service {
        // An interval of 0 selects the timetable, and a positive interval draws every that many
        // seconds. started holds start's result, and error is reused for both the open and the
        // start.
        Service(const std::string& path, Clock& clock, int64_t interval,
                DrawOrigin origin = DrawOrigin::Random, DrawRole role = DrawRole::Writer)
            : schedule(interval) {
            std::string error;
            store = openDrawStore(path, error);
            feed = std::make_unique<DrawFeed>(*store, schedule, random, clock, origin);
            started = feed->start(error, role);
        }
        // The feed holds references to random, schedule and store, which are declared before it.
        // They are built first and destroyed after it.
        SystemRandom random;
        DrawSchedule schedule;
        std::unique_ptr<DrawStore> store;
        std::unique_ptr<DrawFeed> feed;
        bool started = false;
    };

    std::string path() const { return m_dir.file("feed.sqlite3"); }

    test::TempDir m_dir;
    // The third argument is the current instant, 12:05 Beijing time, and the fourth is the local
    // offset the clock reports.
    FakeClock m_clock{0, 0, localOf("2026-12-10 12:05:00"), kChinaOffset};
};

// A new store is filled with kStartHistory consecutive draws ending at the newest due period. At
// 12:05 that is draw 022 at 12:00; draws are ten minutes apart, so draw 001 is at 08:30. Each draw
// has the default extra text, a nonzero seed and numbers in the five-character "a,b,c" form.
TEST_F(DrawFeedTest, ANewStoreStartsWithTheDrawsUpToNow) {
    Service service(path(), m_clock, 0);
    ASSERT_TRUE(service.started);
    const std::vector<StoredDraw> history = service.store->latest(500).value;
    ASSERT_EQ(history.size(), static_cast<size_t>(DrawFeed::kStartHistory));
    expectContiguous(history);
    EXPECT_EQ(history.front().record.period, "20261210022");
    EXPECT_EQ(history.front().record.drawTime, "2026-12-10 12:00:00");
    for (const StoredDraw& draw : history) {
        EXPECT_EQ(draw.record.extra, "吉林快三");
        EXPECT_NE(draw.record.seed, 0);
        EXPECT_EQ(draw.record.numbers.size(), 5u);
    }
}

// next comes from the schedule and has empty numbers and seed 0. At 12:05 it is draw 023 at 12:10.
TEST_F(DrawFeedTest, StatusNamesTheLatestDrawAndTheScheduledNext) {
    Service service(path(), m_clock, 0);
    const DrawStatus status = service.feed->status();
    EXPECT_EQ(status.last.period, "20261210022");
    EXPECT_EQ(status.next, (DrawRecord{"吉林快三", "20261210023", "2026-12-10 12:10:00", "", 0}));
    EXPECT_EQ(service.feed->newestPeriod(), "20261210022");
}

// advance returns how many draws it made. At 12:09:59 draw 023 is not yet due. At 12:30 draws 023
// (12:10), 024 (12:20) and 025 (12:30) are made, so a draw whose time equals now counts as due.
TEST_F(DrawFeedTest, DrawsAreMadeWhenTheyFallDue) {
    Service service(path(), m_clock, 0);
    m_clock.setNow(localOf("2026-12-10 12:09:59"));
    EXPECT_EQ(service.feed->advance(), 0);
    m_clock.setNow(localOf("2026-12-10 12:30:00"));
    EXPECT_EQ(service.feed->advance(), 3);
    const std::vector<StoredDraw> history = service.store->latest(4).value;
    EXPECT_EQ(history.front().record.period, "20261210025");
    EXPECT_EQ(history.front().record.drawTime, "2026-12-10 12:30:00");
    expectContiguous(history);
}

// The first service fills the history and closes. The second starts the next morning at 09:00 and
// catches up.
TEST_F(DrawFeedTest, ARestartKeepsTheHistoryAndCatchesUpWithoutGaps) {
    std::vector<StoredDraw> before;
    {
        Service first(path(), m_clock, 0);
        before = first.store->latest(50).value;
    }
    // Stopped over night: the rest of the day and the next morning's draws are made at start.
    m_clock.setNow(localOf("2026-12-11 09:00:00"));
    Service second(path(), m_clock, 0);
    ASSERT_TRUE(second.started);
    const std::vector<StoredDraw> after = second.store->latest(500).value;
    EXPECT_EQ(after.front().record.period, "20261211004");
    // The catch-up adds draws 023 to 082 of the first day, which is 82 - 22 = 60, plus draws 001
    // to 004 (08:30 to 09:00) of the next day. The contiguity check shows that draw 082 is
    // followed by the next day's 001.
    EXPECT_EQ(after.size(), static_cast<size_t>(DrawFeed::kStartHistory) + (82 - 22) + 4);
    expectContiguous(after);
    // The earlier history must reappear unchanged as one run inside the later one, starting at its
    // newest draw.
    const auto kept = std::find(after.begin(), after.end(), before.front());
    ASSERT_NE(kept, after.end());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), kept));
}

// With a 2-second interval, the first advance after 2 seconds makes one draw. Periods go on from
// the timetable-built history, so the new draw is 023.
TEST_F(DrawFeedTest, IntervalModeDrawsEveryIntervalAfterARestart) {
    {
        Service first(path(), m_clock, 2);
        m_clock.advance(2);
        EXPECT_EQ(first.feed->advance(), 1);
        EXPECT_EQ(first.feed->newestPeriod(), "20261210023");
    }
    // A long stop: one draw at once, stamped now, then the interval again.
    m_clock.advance(3600);
    Service second(path(), m_clock, 2);
    EXPECT_EQ(second.feed->newestPeriod(), "20261210024");
    EXPECT_EQ(second.store->latest(1).value.front().drawnAt, m_clock.nowSeconds());
    m_clock.advance(1);
    EXPECT_EQ(second.feed->advance(), 0);
    m_clock.advance(1);
    EXPECT_EQ(second.feed->advance(), 1);
    expectContiguous(second.store->latest(500).value);
}

// Services on one store, the writer role passing between them: each goes on from the newest
// stored draw, whoever made it, and none makes a period twice.
TEST_F(DrawFeedTest, WritersTakingTurnsGoOnFromEachOthersDraws) {
    Service first(path(), m_clock, 0);
    Service second(path(), m_clock, 0);
    ASSERT_TRUE(first.started && second.started);
    m_clock.setNow(localOf("2026-12-10 12:30:00"));
    EXPECT_EQ(first.feed->advance(), 3);
    // The second service makes nothing because it reads the newest stored period, which the first
    // service already advanced to 025.
    EXPECT_EQ(second.feed->advance(), 0);
    EXPECT_EQ(second.feed->status(), first.feed->status());

    m_clock.setNow(localOf("2026-12-10 12:50:00"));
    // 12:40 and 12:50 give draws 026 and 027 from the second service. The first service then finds
    // nothing due.
    EXPECT_EQ(second.feed->advance(), 2);
    EXPECT_EQ(first.feed->advance(), 0);
    EXPECT_EQ(first.feed->newestPeriod(), "20261210027");
    const std::vector<StoredDraw> history = first.store->latest(500).value;
    EXPECT_EQ(history.size(), static_cast<size_t>(DrawFeed::kStartHistory) + 5);
    expectContiguous(history);
}

// A follower on an empty store does not fill it. refresh and newestPeriod stay empty until a
// writer fills the file.
TEST_F(DrawFeedTest, AFollowerTakesUpTheWritersDrawsAndFillsAnEmptyStoreOnceItWrites) {
    Service follower(path(), m_clock, 0, DrawOrigin::Random, DrawRole::Follower);
    ASSERT_TRUE(follower.started);
    EXPECT_TRUE(follower.store->latest(1).value.empty());
    EXPECT_EQ(follower.feed->refresh(), 0);
    EXPECT_EQ(follower.feed->newestPeriod(), "");
    {
        Service writer(path(), m_clock, 0);
        // refresh returns 1 after the writer's fill, although the fill adds kStartHistory draws.
        EXPECT_EQ(follower.feed->refresh(), 1);
        EXPECT_EQ(follower.feed->status(), writer.feed->status());
    }

    // A writer that stopped before it filled its store leaves that to the next one.
    const std::string emptyPath = m_dir.file("empty.sqlite3");
    Service next(emptyPath, m_clock, 0, DrawOrigin::Random, DrawRole::Follower);
    ASSERT_TRUE(next.started);
    // On a second empty file, advance from a follower performs the full history fill and returns
    // 1, not the number of draws written.
    EXPECT_EQ(next.feed->advance(), 1);
    EXPECT_EQ(next.feed->newestPeriod(), "20261210022");
    EXPECT_EQ(next.store->latest(500).value.size(), static_cast<size_t>(DrawFeed::kStartHistory));
}

// Fed draws carry seed 77, and their drawnAt is the instant of their Beijing time.
StoredDraw fedDraw(const std::string& period, const std::string& numbers, const std::string& time) {
    return {{"吉林快三", period, time, numbers, 77}, localOf(time)};
}

// With the Feed origin an empty store stays empty through start and advance. status has an empty
// last record and takes next from the timetable: at 13:00 draw 028 is the latest due, so next is
// 029.
TEST_F(DrawFeedTest, AFedEmptyStoreStaysEmptyAndNamesTheTimetablesNextDraw) {
    Service service(path(), m_clock, 0, DrawOrigin::Feed);
    ASSERT_TRUE(service.started);
    EXPECT_TRUE(service.store->latest(1).value.empty());
    EXPECT_EQ(service.feed->newestPeriod(), "");
    EXPECT_EQ(service.feed->status(),
              (DrawStatus{{}, {"吉林快三", "20261210023", "2026-12-10 12:10:00", "", 0}}));
    m_clock.setNow(localOf("2026-12-10 13:00:00"));
    EXPECT_EQ(service.feed->advance(), 0);
    EXPECT_TRUE(service.store->latest(1).value.empty());
    EXPECT_EQ(service.feed->status().next.period, "20261210029");
}

TEST_F(DrawFeedTest, AFedServiceFollowsNewAndCorrectedDrawsInTheStore) {
    Service service(path(), m_clock, 0, DrawOrigin::Feed);
    ASSERT_TRUE(service.store->append({fedDraw("20261210020", "1,2,3", "2026-12-10 11:40:00")}));
    // refresh returns 1 when the newest stored draw has changed and 0 when nothing has.
    EXPECT_EQ(service.feed->refresh(), 1);
    EXPECT_EQ(service.feed->newestPeriod(), "20261210020");
    EXPECT_EQ(service.feed->refresh(), 0);

    // A gap: the newest present period counts, the next one follows it on the timetable.
    ASSERT_TRUE(service.store->append({fedDraw("20261210022", "2,3,4", "2026-12-10 12:00:00")}));
    EXPECT_EQ(service.feed->advance(), 1);
    EXPECT_EQ(service.feed->status().last.numbers, "2,3,4");
    EXPECT_EQ(service.feed->status().next,
              (DrawRecord{"吉林快三", "20261210023", "2026-12-10 12:10:00", "", 0}));

    // A correction keeps the period but changes the numbers, and refresh notices that as a change.
    ASSERT_TRUE(service.store->put({fedDraw("20261210022", "5,5,6", "2026-12-10 12:00:00")}, {true, "add", 1})
                    .stored());
    EXPECT_EQ(service.feed->refresh(), 1);
    EXPECT_EQ(service.feed->status().last.numbers, "5,5,6");
    // Nothing is made up, however much time passes.
    m_clock.setNow(localOf("2026-12-11 12:00:00"));
    // A whole day later a fed service still makes nothing; only the two stored draws exist.
    EXPECT_EQ(service.feed->advance(), 0);
    EXPECT_EQ(service.store->latest(10).value.size(), 2u);
}

// The first service's draw is in the file before the second starts. The second adopts it as newest
// and adds no history.
TEST_F(DrawFeedTest, AFedServiceStartsFromTheStoresNewestDraw) {
    {
        Service first(path(), m_clock, 0, DrawOrigin::Feed);
        ASSERT_TRUE(first.store->append({fedDraw("20261210021", "1,2,3", "2026-12-10 11:50:00")}));
    }
    Service second(path(), m_clock, 0, DrawOrigin::Feed);
    ASSERT_TRUE(second.started);
    EXPECT_EQ(second.feed->newestPeriod(), "20261210021");
    EXPECT_EQ(second.store->latest(10).value.size(), 1u);
}

}  // namespace
}  // namespace k3
