/*
 * Tests DrawStore on a SQLite file in a temporary directory. The cases cover appending batches,
 * reading newest first, reading by day and by period, and reading oldest first from a given
 * period. They also cover put with its added, unchanged and corrected outcomes, the correction
 * log, all-or-nothing batches, write-ahead-log mode and reporting a path that cannot be opened.
 * Every test gets its store through the fixture's open, which records an open failure through
 * EXPECT and returns null.
 */
#include "server/draw_store.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace k3 {
namespace {

// Only the period, numbers and seed vary. The time of drawing is 1000 plus the seed, so draw(p, n,
// 2) has seed 2 and drawnAt 1002, and entries with different seeds compare unequal.
StoredDraw draw(const std::string& period, const std::string& numbers, int32_t seed) {
    return {{"吉林快三", period, "2026-12-10 08:30:00", numbers, seed}, 1000 + seed};
}

// Periods are returned in the order the store gave the draws, so comparisons against it check
// ordering too.
std::vector<std::string> periodsOf(const std::vector<StoredDraw>& draws) {
    std::vector<std::string> periods;
    for (const StoredDraw& d : draws) {
        periods.push_back(d.record.period);
    }
    return periods;
}

class DrawStoreTest : public ::testing::Test {
protected:
    // Each call opens a new handle on the same file, which lets a test close a store and reopen
    // it.
    std::unique_ptr<DrawStore> open() {
        std::string error;
        std::unique_ptr<DrawStore> store = DrawStore::open(m_dir.file("draws.sqlite3"), error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    test::TempDir m_dir;
};

// The inner block destroys the first store before the file is reopened, so the reads below show
// what persisted.
TEST_F(DrawStoreTest, KeepsDrawsAcrossReopeningNewestFirst) {
    {
        auto store = open();
        ASSERT_TRUE(store->append({draw("20261209082", "1,2,3", 1), draw("20261210001", "2,2,6", 2)}));
        ASSERT_TRUE(store->append({draw("20261210002", "4,5,6", 3)}));
    }
    auto store = open();
    // latest orders by period, newest first, across separate append calls.
    const std::vector<StoredDraw> latest = store->latest(10);
    EXPECT_EQ(periodsOf(latest), (std::vector<std::string>{"20261210002", "20261210001", "20261209082"}));
    // The whole StoredDraw round-trips, including the seed and drawnAt 1002.
    EXPECT_EQ(latest[1], draw("20261210001", "2,2,6", 2));
    EXPECT_EQ(periodsOf(store->latest(2)), (std::vector<std::string>{"20261210002", "20261210001"}));
    // ofDay picks the periods whose first eight digits are the given day, newest first. A day with
    // no draws gives an empty vector.
    EXPECT_EQ(periodsOf(store->ofDay("20261210")), (std::vector<std::string>{"20261210002", "20261210001"}));
    EXPECT_TRUE(store->ofDay("20261211").empty());
    EXPECT_EQ(store->find("20261209082"), draw("20261209082", "1,2,3", 1));
    EXPECT_EQ(store->find("20261209081"), std::nullopt);
}

// The batch holds a new period and a period already stored. The append fails and the new period
// 20261210002 is not kept either.
TEST_F(DrawStoreTest, ADuplicatePeriodRollsBackTheWholeBatch) {
    auto store = open();
    ASSERT_TRUE(store->append({draw("20261210001", "1,1,1", 1)}));
    EXPECT_FALSE(store->append({draw("20261210002", "1,1,2", 2), draw("20261210001", "1,1,3", 3)}));
    EXPECT_EQ(periodsOf(store->latest(10)), (std::vector<std::string>{"20261210001"}));
}

TEST_F(DrawStoreTest, PutAddsKeepsAndCorrectsWithARecord) {
    auto store = open();
    // The second argument's bool allows corrections, its text becomes the correction record's
    // source and its number becomes the record's time, as the corrections check below shows.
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
    EXPECT_EQ(store->find("20261210001"), draw("20261210001", "1,1,1", 1));

    // With corrections allowed, other numbers give Corrected with the old numbers. Only the
    // numbers change: the expected entry keeps seed 2 and drawnAt 1002, not the incoming seed 9.
    const PutOutcome corrected = store->put({draw("20261210002", "4,5,6", 9)}, {true, "http", 700});
    ASSERT_TRUE(corrected.stored());
    EXPECT_EQ(corrected.results.front(), (PutResult{PutKind::Corrected, "1,2,3"}));
    StoredDraw expected = draw("20261210002", "4,5,6", 2);
    EXPECT_EQ(store->find("20261210002"), expected);
    // Each correction is logged with the period, old and new numbers, and the time and source from
    // the put call. A period never corrected has an empty log.
    EXPECT_EQ(store->corrections("20261210002"),
              (std::vector<CorrectionRecord>{{"20261210002", "1,2,3", "4,5,6", 700, "http"}}));
    EXPECT_TRUE(store->corrections("20261210001").empty());
}

// One disallowed correction in the middle refuses the whole batch. conflict is the zero-based
// index of that entry (1), storedNumbers holds its current numbers, failed stays false because
// nothing went wrong in the database, and periods 001 and 003 are not added.
TEST_F(DrawStoreTest, AnUnallowedCorrectionStoresNothingOfTheBatch) {
    auto store = open();
    ASSERT_TRUE(store->put({draw("20261210002", "1,2,3", 2)}, {false, "add", 1}).stored());
    const PutOutcome refused = store->put(
        {draw("20261210001", "1,1,1", 1), draw("20261210002", "2,2,2", 2), draw("20261210003", "3,3,3", 3)},
        {false, "import", 2});
    EXPECT_FALSE(refused.stored());
    EXPECT_FALSE(refused.failed);
    EXPECT_EQ(refused.conflict, 1u);
    EXPECT_EQ(refused.storedNumbers, "1,2,3");
    EXPECT_TRUE(refused.results.empty());
    EXPECT_EQ(periodsOf(store->latest(10)), std::vector<std::string>{"20261210002"});
    EXPECT_EQ(store->find("20261210002")->record.numbers, "1,2,3");
    EXPECT_TRUE(store->corrections("20261210002").empty());
}

// from returns periods at or after the given one, oldest first, capped at the limit. The start
// period need not exist ("…000" is before every stored period), and a start past the newest period
// gives nothing.
TEST_F(DrawStoreTest, FromAPeriodOnOldestFirst) {
    auto store = open();
    ASSERT_TRUE(store->append(
        {draw("20261209082", "1,2,3", 1), draw("20261210001", "2,2,6", 2), draw("20261210003", "4,5,6", 3)}));
    EXPECT_EQ(periodsOf(store->from("20261210000", 10)),
              (std::vector<std::string>{"20261210001", "20261210003"}));
    EXPECT_EQ(periodsOf(store->from("20261209082", 2)),
              (std::vector<std::string>{"20261209082", "20261210001"}));
    EXPECT_TRUE(store->from("20261210004", 10).empty());
}

// The store is opened and dropped at once, then the file is inspected through the raw SQLite API.
// WAL mode is a property of the file, so it is still reported after the store is gone.
TEST_F(DrawStoreTest, TheFileIsInWriteAheadLogMode) {
    open();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_dir.file("draws.sqlite3").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// A path whose directories do not exist gives null, and the error text names the path.
TEST_F(DrawStoreTest, AnUnwritablePlaceIsReportedNotOpened) {
    std::string error;
    EXPECT_EQ(DrawStore::open(m_dir.file("missing/dir/draws.sqlite3"), error), nullptr);
    EXPECT_NE(error.find("missing/dir/draws.sqlite3"), std::string::npos) << error;
}

}  // namespace
}  // namespace k3
