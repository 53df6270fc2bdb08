// The watch of each back end: a wait that another thread ends, and on a PostgreSQL database of
// the test's own the writer role that one watch holds until its connection ends, and the word of
// another process's write, also after the watch's connection was cut.
#include "server/store/draw_watch.h"

#include "server/store/open_store.h"
#include "tests/server/support/tcp_relay.h"
#include "tests/support/postgres_database.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace k3 {
namespace {

using namespace std::chrono_literals;

// Long enough that only a wait nothing ended reaches it.
constexpr auto kLongWait = 30s;

StoredDraw someDraw() { return {{"吉林快三", "20261210001", "2026-12-10 08:30:00", "1,2,3", 7}, 1000}; }

// Asks for the role every 20 ms until it is held or 10 s have passed.
bool takesTheRole(DrawWatch& watch) {
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (!watch.holdsWriterRole() && std::chrono::steady_clock::now() < giveUp) {
        watch.waitForChange(20ms);
    }
    return watch.holdsWriterRole();
}

class DrawWatchTest : public ::testing::TestWithParam<bool> {
protected:
    // A database of the test's own only for PostgreSQL, so that the SQLite cases need no cluster.
    void SetUp() override {
        if (GetParam()) {
            m_database.emplace();
            ASSERT_TRUE(m_database->isReady()) << m_database->error();
        }
    }

    // The location of the parameter's back end: PostgreSQL when true.
    std::string location() { return GetParam() ? m_database->url() : m_dir.file("draws.sqlite3"); }

    std::unique_ptr<DrawWatch> openWatch() {
        std::string error;
        std::unique_ptr<DrawWatch> watch = openDrawWatch(location(), error);
        EXPECT_TRUE(watch) << error;
        return watch;
    }

    std::optional<test::PostgresDatabase> m_database;
    test::TempDir m_dir;
};

TEST_P(DrawWatchTest, WakeEndsAWaitAtOnceWithoutAChange) {
    const std::unique_ptr<DrawWatch> watch = openWatch();
    ASSERT_TRUE(watch);
    std::thread waker([&] {
        std::this_thread::sleep_for(50ms);
        watch->wake();
    });
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(watch->waitForChange(kLongWait));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, kLongWait / 2);
    waker.join();
    // A wake before the wait is kept for it.
    watch->wake();
    EXPECT_FALSE(watch->waitForChange(kLongWait));
}

TEST_P(DrawWatchTest, ASingleServiceWrites) {
    const std::unique_ptr<DrawWatch> watch = openWatch();
    ASSERT_TRUE(watch);
    EXPECT_TRUE(watch->holdsWriterRole());
    EXPECT_TRUE(watch->holdsWriterRole());
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, DrawWatchTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& parameter) {
                             return parameter.param ? "Postgres" : "Sqlite";
                         });

class PostgresDrawWatchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_database.isReady()) << m_database.error(); }

    std::unique_ptr<DrawWatch> openWatch() {
        std::string error;
        std::unique_ptr<DrawWatch> watch = openDrawWatch(m_database.url(), error);
        EXPECT_TRUE(watch) << error;
        return watch;
    }

    // Appends a draw through a store of its own, as another replica or an operator's command would.
    void writeFromElsewhere(const StoredDraw& draw) {
        std::string error;
        const std::unique_ptr<DrawStore> store = openDrawStore(m_database.url(), error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(store->append({draw}));
    }

    test::PostgresDatabase m_database;
};

TEST_F(PostgresDrawWatchTest, OneServiceHoldsTheWriterRoleUntilItsConnectionEnds) {
    std::unique_ptr<DrawWatch> first = openWatch();
    const std::unique_ptr<DrawWatch> second = openWatch();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->holdsWriterRole());
    EXPECT_FALSE(second->holdsWriterRole());
    EXPECT_TRUE(first->holdsWriterRole());
    EXPECT_FALSE(second->holdsWriterRole());

    first.reset();
    EXPECT_TRUE(takesTheRole(*second));
}

TEST_F(PostgresDrawWatchTest, AWriteElsewhereEndsTheWait) {
    const std::unique_ptr<DrawWatch> watch = openWatch();
    ASSERT_TRUE(watch);
    EXPECT_FALSE(watch->waitForChange(50ms));
    std::thread writer([&] {
        std::this_thread::sleep_for(50ms);
        writeFromElsewhere(someDraw());
    });
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(watch->waitForChange(kLongWait));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, kLongWait / 2);
    writer.join();
    // A failed write tells nobody.
    writer = std::thread([&] {
        std::string error;
        const std::unique_ptr<DrawStore> store = openDrawStore(m_database.url(), error);
        EXPECT_FALSE(store->append({someDraw()}));
    });
    writer.join();
    EXPECT_FALSE(watch->waitForChange(200ms));
}

TEST_F(PostgresDrawWatchTest, ACutConnectionGivesUpTheRoleThenListensAndWritesAgain) {
    const std::unique_ptr<DrawWatch> watch = openWatch();
    ASSERT_TRUE(watch);
    ASSERT_TRUE(watch->holdsWriterRole());
    ASSERT_TRUE(
        m_database.query("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                         "WHERE datname = current_database() AND pid <> pg_backend_pid()"))
        << m_database.error();
    // The wait finds the connection gone; the next one connects again, and says that a write may
    // have gone unheard meanwhile.
    EXPECT_FALSE(watch->waitForChange(kLongWait));
    EXPECT_FALSE(watch->holdsWriterRole());
    EXPECT_TRUE(watch->waitForChange(kLongWait));
    EXPECT_TRUE(watch->holdsWriterRole());
    std::thread writer([&] { writeFromElsewhere(someDraw()); });
    EXPECT_TRUE(watch->waitForChange(kLongWait));
    writer.join();
}

// A stop wakes the watch: a reconnect under way to a server that does not answer gives up at
// once instead of waiting out its 5 s.
TEST_F(PostgresDrawWatchTest, AWakeEndsAReconnectToAServerThatDoesNotAnswer) {
    // postgresql://k3@/NAME?host=DIR, reached instead through a relay that can go silent.
    const std::string& url = m_database.url();
    const size_t nameAt = url.find("@/") + 2;
    const std::string name = url.substr(nameAt, url.find('?') - nameAt);
    test::TcpRelay relay(url.substr(url.find("host=") + 5) + "/.s.PGSQL.5432");
    ASSERT_NE(relay.port(), 0);
    std::string error;
    const std::unique_ptr<DrawWatch> watch =
        openDrawWatch("postgresql://k3@127.0.0.1:" + std::to_string(relay.port()) + "/" + name, error);
    ASSERT_TRUE(watch) << error;
    ASSERT_TRUE(
        m_database.query("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                         "WHERE datname = current_database() AND pid <> pg_backend_pid()"))
        << m_database.error();
    EXPECT_FALSE(watch->waitForChange(kLongWait));  // finds the connection gone
    relay.freeze();
    std::thread stopper([&] {
        std::this_thread::sleep_for(200ms);
        watch->wake();
    });
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(watch->waitForChange(kLongWait));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
    stopper.join();
}

}  // namespace
}  // namespace k3
