// The store's contract, one table of cases run against both back ends: a SQLite file and a
// database of the test's own in the test run's PostgreSQL cluster. Then what only one back end
// has: the SQLite file's journal and its unwritable place, PostgreSQL's lost connection and lost
// database.
#include "server/store/open_store.h"

#include "server/store/connection_password.h"
#include "server/store/postgres_connection.h"
#include "tests/server/support/refusing_sync_vfs.h"
#include "tests/support/postgres_database.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <thread>

namespace k3 {
namespace {

enum class Backend { Sqlite, Postgres };

const char* nameOf(Backend backend) { return backend == Backend::Sqlite ? "Sqlite" : "Postgres"; }

void PrintTo(Backend backend, std::ostream* out) { *out << nameOf(backend); }

StoredDraw draw(const std::string& period, const std::string& numbers, int32_t seed) {
    return {{"吉林快三", period, "2026-12-10 08:30:00", numbers, seed}, 1000 + seed};
}

std::vector<std::string> periodsOf(const std::vector<StoredDraw>& draws) {
    std::vector<std::string> periods;
    for (const StoredDraw& d : draws) {
        periods.push_back(d.record.period);
    }
    return periods;
}

// The first value of a statement run on the SQLite file by hand.
std::string sqliteValue(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr) {
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

class DrawStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Postgres) {
            m_database.emplace();
            ASSERT_TRUE(m_database->isReady()) << m_database->error();
        }
    }

    std::string location() const {
        return GetParam() == Backend::Sqlite ? m_dir.file("draws.sqlite3") : m_database->url();
    }

    std::unique_ptr<DrawStore> open() {
        std::string error;
        std::unique_ptr<DrawStore> store = openDrawStore(location(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    // Reads or writes the schema version by hand, as an operator's tool would.
    std::string storedSchemaVersion() {
        return GetParam() == Backend::Sqlite
                   ? sqliteValue(location(), "PRAGMA user_version")
                   : m_database->query("SELECT version FROM k3_schema").value_or("");
    }
    void setSchemaVersion(int version) {
        const std::string text = std::to_string(version);
        if (GetParam() == Backend::Sqlite) {
            sqliteValue(location(), "PRAGMA user_version = " + text);
        } else {
            ASSERT_TRUE(m_database->query("UPDATE k3_schema SET version = " + text)) << m_database->error();
        }
    }

    test::TempDir m_dir;
    std::optional<test::PostgresDatabase> m_database;
};

TEST_P(DrawStoreTest, KeepsDrawsAcrossReopeningNewestFirst) {
    {
        auto store = open();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->append({draw("20261209082", "1,2,3", 1), draw("20261210001", "2,2,6", 2)}));
        ASSERT_TRUE(store->append({draw("20261210002", "4,5,6", 3)}));
    }
    auto store = open();
    ASSERT_TRUE(store);
    const std::vector<StoredDraw> latest = store->latest(10).value;
    EXPECT_EQ(periodsOf(latest), (std::vector<std::string>{"20261210002", "20261210001", "20261209082"}));
    ASSERT_EQ(latest.size(), 3u);
    EXPECT_EQ(latest[1], draw("20261210001", "2,2,6", 2));
    EXPECT_EQ(periodsOf(store->latest(2).value), (std::vector<std::string>{"20261210002", "20261210001"}));
    EXPECT_EQ(periodsOf(store->ofDay("20261210").value), (std::vector<std::string>{"20261210002", "20261210001"}));
    EXPECT_TRUE(store->ofDay("20261211").value.empty());
    EXPECT_EQ(store->find("20261209082").value, draw("20261209082", "1,2,3", 1));
    EXPECT_EQ(store->find("20261209081").value, std::nullopt);
    EXPECT_FALSE(store->latest(1).failed);
    EXPECT_FALSE(store->find("20261209081").failed);
}

TEST_P(DrawStoreTest, ADuplicatePeriodRollsBackTheWholeBatch) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->append({draw("20261210001", "1,1,1", 1)}));
    EXPECT_FALSE(store->append({draw("20261210002", "1,1,2", 2), draw("20261210001", "1,1,3", 3)}));
    EXPECT_EQ(periodsOf(store->latest(10).value), (std::vector<std::string>{"20261210001"}));
    // The refused batch left no transaction open: the next write goes through.
    EXPECT_TRUE(store->append({draw("20261210002", "1,1,2", 2)}));
}

TEST_P(DrawStoreTest, PutAddsKeepsAndCorrectsWithARecord) {
    auto store = open();
    ASSERT_TRUE(store);
    const PutOutcome first = store->put({draw("20261210001", "1,1,1", 1), draw("20261210002", "1,2,3", 2)},
                                        {false, "import", 500});
    ASSERT_TRUE(first.stored());
    EXPECT_EQ(first.results, (std::vector<PutResult>{{PutKind::Added, ""}, {PutKind::Added, ""}}));

    // The same numbers again change nothing, whatever else the entry says.
    StoredDraw again = draw("20261210001", "1,1,1", 7);
    again.record.drawTime = "2026-12-10 08:31:00";
    const PutOutcome repeated = store->put({again}, {false, "import", 600});
    ASSERT_TRUE(repeated.stored());
    EXPECT_EQ(repeated.results.front().kind, PutKind::Unchanged);
    EXPECT_EQ(store->find("20261210001").value, draw("20261210001", "1,1,1", 1));

    const PutOutcome corrected = store->put({draw("20261210002", "4,5,6", 9)}, {true, "http", 700});
    ASSERT_TRUE(corrected.stored());
    EXPECT_EQ(corrected.results.front(), (PutResult{PutKind::Corrected, "1,2,3"}));
    StoredDraw expected = draw("20261210002", "4,5,6", 2);
    EXPECT_EQ(store->find("20261210002").value, expected);
    EXPECT_EQ(store->corrections("20261210002").value,
              (std::vector<CorrectionRecord>{{"20261210002", "1,2,3", "4,5,6", 700, "http"}}));
    EXPECT_TRUE(store->corrections("20261210001").value.empty());

    // A second correction is listed after the first, with the address it came from.
    ASSERT_TRUE(store->put({draw("20261210002", "1,2,6", 9)}, {true, "http", 800, "203.0.113.9"}).stored());
    EXPECT_EQ(store->corrections("20261210002").value,
              (std::vector<CorrectionRecord>{{"20261210002", "1,2,3", "4,5,6", 700, "http"},
                                             {"20261210002", "4,5,6", "1,2,6", 800, "http", "203.0.113.9"}}));
}

TEST_P(DrawStoreTest, AnUnallowedCorrectionStoresNothingOfTheBatch) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->put({draw("20261210002", "1,2,3", 2)}, {false, "add", 1}).stored());
    const PutOutcome refused = store->put(
        {draw("20261210001", "1,1,1", 1), draw("20261210002", "2,2,2", 2), draw("20261210003", "3,3,3", 3)},
        {false, "import", 2});
    EXPECT_FALSE(refused.stored());
    EXPECT_FALSE(refused.failed);
    EXPECT_EQ(refused.conflict, 1u);
    EXPECT_EQ(refused.storedNumbers, "1,2,3");
    EXPECT_TRUE(refused.results.empty());
    EXPECT_EQ(periodsOf(store->latest(10).value), std::vector<std::string>{"20261210002"});
    EXPECT_EQ(store->find("20261210002").value->record.numbers, "1,2,3");
    EXPECT_TRUE(store->corrections("20261210002").value.empty());
}

TEST_P(DrawStoreTest, FromAPeriodOnOldestFirst) {
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->append(
        {draw("20261209082", "1,2,3", 1), draw("20261210001", "2,2,6", 2), draw("20261210003", "4,5,6", 3)}));
    EXPECT_EQ(periodsOf(store->from("20261210000", 10).value),
              (std::vector<std::string>{"20261210001", "20261210003"}));
    EXPECT_EQ(periodsOf(store->from("20261209082", 2).value),
              (std::vector<std::string>{"20261209082", "20261210001"}));
    EXPECT_TRUE(store->from("20261210004", 10).value.empty());
}

TEST_P(DrawStoreTest, FindManyGivesTheStoredDrawsAmongThePeriods) {
    auto store = open();
    ASSERT_TRUE(store);
    std::vector<StoredDraw> stored;
    std::vector<std::string> asked;
    for (int i = 1; i <= 82; ++i) {
        char period[32];
        std::snprintf(period, sizeof period, "20261210%03d", i);
        stored.push_back(draw(period, "1,2," + std::to_string(1 + i % 6), i));
        if (i % 2 == 0) {
            asked.emplace_back(period);
        }
    }
    ASSERT_TRUE(store->append(stored));
    // As many periods as a forecast call may name, some twice and some never stored.
    asked.insert(asked.end(), {"20261210002", "20261211001", "20261209082", "x'); DROP TABLE draws; --"});
    std::vector<StoredDraw> found = store->findMany(asked).value;
    std::ranges::sort(found, {}, [](const StoredDraw& d) { return d.record.period; });
    std::vector<StoredDraw> expected;
    for (const StoredDraw& d : stored) {
        if (std::stoi(d.record.period.substr(8)) % 2 == 0) {
            expected.push_back(d);
        }
    }
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(store->findMany({}).value.empty());
    EXPECT_TRUE(store->findMany({"20261211001"}).value.empty());
    EXPECT_EQ(store->latest(100).value.size(), 82u);
}

TEST_P(DrawStoreTest, TheTablesCarryTheSchemaVersion) {
    ASSERT_TRUE(open());
    EXPECT_EQ(storedSchemaVersion(), std::to_string(kDrawSchemaVersion));
    // Opening again leaves tables and draws as they are.
    auto store = open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->append({draw("20261210001", "1,1,1", 1)}));
    store.reset();
    store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(periodsOf(store->latest(10).value), std::vector<std::string>{"20261210001"});
    EXPECT_EQ(storedSchemaVersion(), std::to_string(kDrawSchemaVersion));
}

TEST_P(DrawStoreTest, TablesOfALaterSchemaVersionAreRefused) {
    ASSERT_TRUE(open());
    setSchemaVersion(kDrawSchemaVersion + 1);
    std::string error;
    EXPECT_EQ(openDrawStore(location(), error), nullptr);
    EXPECT_NE(error.find("schema version " + std::to_string(kDrawSchemaVersion + 1)), std::string::npos)
        << error;
    EXPECT_EQ(storedSchemaVersion(), std::to_string(kDrawSchemaVersion + 1));
}

// The first service to open a database records its source; the operator's commands record none
// and use either.
TEST_P(DrawStoreTest, ADatabaseKeepsTheSourceOfTheFirstServiceAndRefusesTheOther) {
    const struct {
        std::string source;  // "": the operator's commands
        bool opens;
    } opens[] = {{"", true}, {"feed", true}, {"feed", true}, {"random", false}, {"", true}, {"feed", true}};
    for (const auto& step : opens) {
        std::string error;
        const std::unique_ptr<DrawStore> store = openDrawStore(location(), error, step.source);
        EXPECT_EQ(store != nullptr, step.opens) << step.source << ": " << error;
        if (!step.opens) {
            EXPECT_NE(
                error.find("holds the draws of --source feed; this service was started with --source random"),
                std::string::npos)
                << error;
        }
    }
}

// The service reads on several threads while its ticker or an operator writes.
TEST_P(DrawStoreTest, ReadersOnManyThreadsSeeEveryWriteWhole) {
    auto store = open();
    ASSERT_TRUE(store);
    constexpr int kDraws = 40;
    std::atomic<bool> writing{true};
    std::atomic<int> badReads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            // Draws go in pairs, so a read between two writes always sees an even count.
            while (writing) {
                if (store->latest(kDraws).value.size() % 2 != 0 || store->latest(1).failed) {
                    ++badReads;
                }
            }
        });
    }
    bool written = true;
    for (int i = 0; i < kDraws; i += 2) {
        const std::string first = "20261210" + std::string(i < 9 ? "00" : "0") + std::to_string(i + 1);
        const std::string second = "20261210" + std::string(i + 1 < 9 ? "00" : "0") + std::to_string(i + 2);
        written =
            written &&
            store->put({draw(first, "1,2,3", i + 1), draw(second, "2,3,4", i + 2)}, {false, "import", 1})
                .stored();
    }
    writing = false;
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(badReads, 0);
    EXPECT_EQ(store->latest(100).value.size(), static_cast<size_t>(kDraws));
}

INSTANTIATE_TEST_SUITE_P(Backends, DrawStoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& backend) {
                             return nameOf(backend.param);
                         });

TEST(SqliteDrawStoreTest, TheFileIsInWriteAheadLogMode) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(openDrawStore(dir.file("draws.sqlite3"), error)) << error;
    EXPECT_EQ(sqliteValue(dir.file("draws.sqlite3"), "PRAGMA journal_mode"), "wal");
}

// A file an earlier k3drawd made: its tables and a draw, no schema version.
TEST(SqliteDrawStoreTest, AFileOfAnEarlierServiceKeepsItsDrawsAndGetsTheVersion) {
    test::TempDir dir;
    const std::string path = dir.file("draws.sqlite3");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* earlier =
        "CREATE TABLE draws (period TEXT PRIMARY KEY, extra TEXT NOT NULL, draw_time TEXT NOT NULL,"
        " drawn_at INTEGER NOT NULL, numbers TEXT NOT NULL, seed INTEGER NOT NULL) WITHOUT ROWID;"
        "CREATE TABLE corrections (period TEXT NOT NULL, old_numbers TEXT NOT NULL, new_numbers TEXT NOT "
        "NULL,"
        " corrected_at INTEGER NOT NULL, way TEXT NOT NULL);"
        "INSERT INTO draws VALUES ('20261210001', '吉林快三', '2026-12-10 08:30:00', 1001, '1,1,1', 1);"
        "INSERT INTO corrections VALUES ('20261210001', '1,1,2', '1,1,1', 900, 'add')";
    ASSERT_EQ(sqlite3_exec(db, earlier, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(sqliteValue(path, "PRAGMA user_version"), "0");

    std::string error;
    auto store = openDrawStore(path, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->latest(10).value, std::vector<StoredDraw>{draw("20261210001", "1,1,1", 1)});
    EXPECT_EQ(store->corrections("20261210001").value,
              (std::vector<CorrectionRecord>{{"20261210001", "1,1,2", "1,1,1", 900, "add"}}));
    EXPECT_EQ(sqliteValue(path, "PRAGMA user_version"), std::to_string(kDrawSchemaVersion));
    // A correction made now keeps its address in the old table.
    ASSERT_TRUE(store->put({draw("20261210001", "1,1,3", 1)}, {true, "http", 950, "198.51.100.4"}).stored());
    EXPECT_EQ(store->corrections("20261210001").value.back(),
              (CorrectionRecord{"20261210001", "1,1,1", "1,1,3", 950, "http", "198.51.100.4"}));
}

// Each commit is synced (synchronous FULL: WAL's NORMAL would not sync it), so a sync refused as
// busy fails the COMMIT; the transaction must not stay open and refuse every later write.
TEST(SqliteDrawStoreTest, AFailedCommitIsRolledBackAndTheNextWriteGoesThrough) {
    test::TempDir dir;
    const std::string path = dir.file("draws.sqlite3");
    test::RefusingSyncVfs vfs;  // outlives the store, which opens its file through it
    std::string error;
    auto store = openDrawStore(path, error);
    ASSERT_TRUE(store) << error;
    vfs.refuseSyncs(true);
    EXPECT_FALSE(store->append({draw("20261210001", "1,1,1", 1)}));
    EXPECT_TRUE(store->put({draw("20261210002", "1,1,2", 2)}, {false, "add", 1}).failed);
    EXPECT_GE(vfs.refused(), 2);
    vfs.refuseSyncs(false);
    EXPECT_TRUE(store->append({draw("20261210003", "1,1,3", 3)}));
    EXPECT_EQ(periodsOf(store->latest(10).value), std::vector<std::string>{"20261210003"});
    store.reset();
    EXPECT_EQ(sqliteValue(path, "SELECT group_concat(period) FROM draws"), "20261210003");
}

TEST(SqliteDrawStoreTest, AnUnwritablePlaceIsReportedNotOpened) {
    test::TempDir dir;
    std::string error;
    EXPECT_EQ(openDrawStore(dir.file("missing/dir/draws.sqlite3"), error), nullptr);
    EXPECT_NE(error.find("missing/dir/draws.sqlite3"), std::string::npos) << error;
}

TEST(PostgresUrlTest, AServerThatDoesNotAnswerIsReportedWithoutThePassword) {
    test::TempDir dir;
    std::string error;
    const std::string url = "postgresql://k3:s3cret@/draws?host=" + dir.path().string();
    EXPECT_EQ(openDrawStore(url, error), nullptr);
    EXPECT_NE(
        error.find("cannot open the database postgresql://k3@/draws?host=" + dir.path().string() + ": "),
        std::string::npos)
        << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
}

// A store on a database of the test's own, and that database to break it.
class PostgresDrawStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_database.isReady()) << m_database.error();
        std::string error;
        m_store = openDrawStore(m_database.url(), error);
        ASSERT_TRUE(m_store) << error;
    }

    test::PostgresDatabase m_database;
    std::unique_ptr<DrawStore> m_store;
};

TEST_F(PostgresDrawStoreTest, ALostConnectionFailsItsReadAndIsMadeAgainBehindIt) {
    ASSERT_TRUE(m_store->append({draw("20261210001", "1,1,1", 1)}));
    // The server ends the store's session, as a restart of the server would.
    ASSERT_EQ(m_database.query("SELECT count(*) FROM (SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                               "WHERE datname = current_database() AND pid <> pg_backend_pid()) AS ended"),
              "1")
        << m_database.error();
    // The read that finds the connection lost fails at once: it never waits on a new connection.
    const DrawsRead lost = m_store->latest(10);
    EXPECT_TRUE(lost.failed);
    EXPECT_TRUE(lost.value.empty());
    // The store's own thread connects again.
    DrawsRead again = m_store->latest(10);
    for (int i = 0; i < 100 && again.failed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        again = m_store->latest(10);
    }
    EXPECT_FALSE(again.failed) << again.error;
    EXPECT_EQ(periodsOf(again.value), std::vector<std::string>{"20261210001"});
    EXPECT_TRUE(m_store->append({draw("20261210002", "1,1,2", 2)}));
}

TEST_F(PostgresDrawStoreTest, AWriteStuckBehindAnotherSessionGivesUpAndTheStoreGoesOn) {
    // This store's statements give up after 0.3 s instead of 15.
    std::string error;
    auto store = openDrawStore(m_database.url() + "&options=-c%20statement_timeout%3D300", error);
    ASSERT_TRUE(store) << error;
    // Another session keeps every writer out of the draws, as a replica stopped in the middle of
    // a write would; reading stays allowed.
    auto other = PostgresConnection::connect(m_database.url(), error);
    ASSERT_TRUE(other) << error;
    ASSERT_TRUE(other->execute("BEGIN; LOCK TABLE draws IN EXCLUSIVE MODE")) << other->lastError();
    EXPECT_FALSE(store->append({draw("20261210001", "1,1,1", 1)}));
    EXPECT_TRUE(store->put({draw("20261210001", "1,1,1", 1)}, {false, "add", 1}).failed);
    EXPECT_FALSE(store->latest(1).failed);
    ASSERT_TRUE(other->execute("ROLLBACK")) << other->lastError();
    EXPECT_TRUE(store->append({draw("20261210001", "1,1,1", 1)}));
    EXPECT_EQ(periodsOf(store->latest(10).value), std::vector<std::string>{"20261210001"});
}

// Two replicas put the same draws at the same moment: each period is added once and the other
// put finds it unchanged; neither is refused.
TEST_F(PostgresDrawStoreTest, ReplicasPuttingTheSamePeriodAtOnceAddItOnce) {
    std::string error;
    auto other = openDrawStore(m_database.url(), error);
    ASSERT_TRUE(other) << error;
    constexpr int kPeriods = 30;
    std::vector<PutOutcome> outcomes[2];
    auto putAll = [](DrawStore& store, std::vector<PutOutcome>& made) {
        for (int i = 1; i <= kPeriods; ++i) {
            const std::string number = std::to_string(i);
            const std::string period = "20261210" + std::string(3 - number.size(), '0') + number;
            made.push_back(store.put({draw(period, "1,2,3", i)}, {false, "http", 1}));
        }
    };
    std::thread first([&] { putAll(*m_store, outcomes[0]); });
    std::thread second([&] { putAll(*other, outcomes[1]); });
    first.join();
    second.join();
    for (size_t i = 0; i < kPeriods; ++i) {
        ASSERT_TRUE(outcomes[0][i].stored() && outcomes[1][i].stored()) << i;
        const PutKind kinds[] = {outcomes[0][i].results.front().kind, outcomes[1][i].results.front().kind};
        EXPECT_EQ(std::count(std::begin(kinds), std::end(kinds), PutKind::Added), 1) << i;
        EXPECT_EQ(std::count(std::begin(kinds), std::end(kinds), PutKind::Unchanged), 1) << i;
    }
    EXPECT_EQ(m_store->latest(100).value.size(), static_cast<size_t>(kPeriods));
}

TEST_F(PostgresDrawStoreTest, ALostDatabaseCannotBeRead) {
    EXPECT_FALSE(m_store->latest(1).failed);
    ASSERT_TRUE(m_database.drop()) << m_database.error();
    // Every read fails, with the database's reason, instead of looking like an empty store.
    const DrawsRead latest = m_store->latest(10);
    EXPECT_TRUE(latest.failed);
    EXPECT_FALSE(latest.error.empty());
    EXPECT_TRUE(m_store->ofDay("20261210").failed);
    EXPECT_TRUE(m_store->find("20261210001").failed);
    EXPECT_TRUE(m_store->findMany({"20261210001"}).failed);
    EXPECT_TRUE(m_store->from("20261210001", 5).failed);
    EXPECT_TRUE(m_store->corrections("20261210001").failed);
    EXPECT_FALSE(m_store->append({draw("20261210001", "1,1,1", 1)}));
    EXPECT_TRUE(m_store->put({draw("20261210001", "1,1,1", 1)}, {false, "add", 1}).failed);
}

struct PasswordCase {
    const char* name;
    const char* connection;
    const char* shown;
};

class WithoutPasswordTest : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(WithoutPasswordTest, LeavesOutOnlyThePassword) {
    EXPECT_EQ(withoutPassword(GetParam().connection), GetParam().shown);
}

// Every form libpq reads a password from, and texts that hold none.
INSTANTIATE_TEST_SUITE_P(
    Connections, WithoutPasswordTest,
    ::testing::Values(
        PasswordCase{"NoUser", "postgresql://db.example.org:5432/k3", "postgresql://db.example.org:5432/k3"},
        PasswordCase{"UserOnly", "postgres://k3@db.example.org/k3", "postgres://k3@db.example.org/k3"},
        PasswordCase{"UserAndPassword", "postgresql://k3:p%40ss:w@db.example.org:5432/k3",
                     "postgresql://k3@db.example.org:5432/k3"},
        PasswordCase{"EncodedSlashQueryHashAt", "postgresql://k3:a%2Fb%3Fc%23d%40e@db/k3",
                     "postgresql://k3@db/k3"},
        PasswordCase{"RawSlashQueryHashAt", "postgresql://k3:a/b?c#d@e@db/k3", "postgresql://k3@db/k3"},
        PasswordCase{"PasswordWithoutUser", "postgresql://:s3cret@db/k3", "postgresql://@db/k3"},
        PasswordCase{"SeveralHosts",
                     "postgresql://k3:s3cret@db1:5432,db2:5433,[::1]:5434/k3?target_session_attrs=any",
                     "postgresql://k3@db1:5432,db2:5433,[::1]:5434/k3?target_session_attrs=any"},
        PasswordCase{"SeveralHostsNoUser", "postgresql://db1:5432,db2/k3", "postgresql://db1:5432,db2/k3"},
        PasswordCase{"PasswordInTheQuery", "postgresql:///k3?host=/run/pg&password=secret&sslmode=off",
                     "postgresql:///k3?host=/run/pg&password=***&sslmode=off"},
        PasswordCase{"PasswordFirstInTheQuery", "postgresql://db/k3?password=secret",
                     "postgresql://db/k3?password=***"},
        PasswordCase{"EncodedNameInTheQuery", "postgresql://db/k3?pass%77ord=secret&user=k3",
                     "postgresql://db/k3?pass%77ord=***&user=k3"},
        PasswordCase{"BothPlaces", "postgresql://k3:one@db/k3?application_name=a@b&password=two",
                     "postgresql://k3@b&password=***"},
        PasswordCase{"AtSignInTheQueryOnly", "postgresql://db/k3?user=a@b", "postgresql://db/k3?user=a@b"},
        PasswordCase{"PassfileIsNoPassword", "postgresql://db/k3?passfile=/etc/k3/pgpass",
                     "postgresql://db/k3?passfile=/etc/k3/pgpass"},
        PasswordCase{"KeywordsPlain", "host=db user=k3 password=s3cret dbname=k3",
                     "host=db user=k3 password=*** dbname=k3"},
        PasswordCase{"KeywordsBlanksAroundEquals", "host=db password = s3cret dbname=k3",
                     "host=db password = *** dbname=k3"},
        PasswordCase{"KeywordsQuoted", "password='s3 cr\\'et' host=db", "password=*** host=db"},
        PasswordCase{"KeywordsEscapedBlank", "password=s3\\ cret host=db", "password=*** host=db"},
        PasswordCase{"KeywordsLast", "dbname=k3 password=s3cret", "dbname=k3 password=***"},
        PasswordCase{"KeywordsNone", "host=/run/postgresql dbname=k3", "host=/run/postgresql dbname=k3"},
        PasswordCase{"SqliteFile", "/var/lib/k3drawd/draws.sqlite3", "/var/lib/k3drawd/draws.sqlite3"}),
    [](const ::testing::TestParamInfo<PasswordCase>& row) { return row.param.name; });

// A password from a file rides in the URL's query, percent-encoded, and never shows.
TEST(WithPasswordTest, AddsTheEncodedPasswordThatWithoutPasswordHides) {
    const struct {
        const char* url;
        const char* password;
        const char* made;
    } cases[] = {
        {"postgresql://k3@db/k3", "a/b?c#d@e f&g",
         "postgresql://k3@db/k3?password=a%2Fb%3Fc%23d%40e%20f%26g"},
        {"postgresql:///k3?host=/run/pg", "s3cret", "postgresql:///k3?host=/run/pg&password=s3cret"},
        {"postgres://db/k3", "ünï", "postgres://db/k3?password=%C3%BCn%C3%AF"},
    };
    for (const auto& c : cases) {
        const std::string made = withPassword(c.url, c.password);
        EXPECT_EQ(made, c.made);
        EXPECT_EQ(withoutPassword(made).find(c.password), std::string::npos) << made;
        EXPECT_NE(withoutPassword(made).find("password=***"), std::string::npos) << made;
    }
}

// libpq quotes the whole URL, one of its parts or a password with a bad escape; none of the
// password is left in any of these, and what holds no password stays as it was.
TEST(RedactedTest, LeavesNoPasswordInAMessageAboutTheConnection) {
    const struct {
        std::string connection;
        std::string message;
        std::string shown;
    } cases[] = {
        {"postgresql://u@[::1/db?password=a%2Fb%40c",
         "invalid IPv6 host address in URI: \"postgresql://u@[::1/db?password=a%2Fb%40c\"",
         "invalid IPv6 host address in URI: \"postgresql://u@[::1/db?password=***\""},
        {"postgresql://u:pw%zz9@db/k3", "invalid percent-encoded token: \"pw%zz9\"",
         "invalid percent-encoded token: \"***\""},
        {"postgresql://db/k3?password=a%2Fb", "password a/b was refused", "password *** was refused"},
        {"host=db password='s3 cr\\'et'", "cannot use s3 cr'et or s3 cr\\'et", "cannot use *** or ***"},
        {"postgresql://u@db/k3", "connection to server at \"db\" failed",
         "connection to server at \"db\" failed"},
        {"/var/lib/k3drawd/draws.sqlite3", "unable to open /var/lib/k3drawd/draws.sqlite3",
         "unable to open /var/lib/k3drawd/draws.sqlite3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(redacted(c.message, c.connection), c.shown) << c.connection;
    }
}

}  // namespace
}  // namespace k3
