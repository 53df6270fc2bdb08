// One connection guarded by a mutex: the service's writes are a few rows every few minutes and
// its reads are short indexed range scans. The schema version is the file's user_version.
#include "server/store/sqlite_draw_store.h"

#include "platform/text.h"
#include "server/store/draw_schema.h"
#include "server/store/serial_draw_store.h"
#include "server/store/store_source.h"

#include <sqlite3.h>

namespace k3 {
namespace {

// The draws table is keyed by period and has no rowid, so a lookup by period goes straight to the
// key. Corrections keep a rowid and allow several rows per period, found through the period index.
// The address column defaults to '' so that addCorrectionAddress can add it to older files.
// sqlite3_exec runs each ';'-separated statement in turn.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS draws ("
    " period TEXT PRIMARY KEY,"
    " extra TEXT NOT NULL,"
    " draw_time TEXT NOT NULL,"
    " drawn_at INTEGER NOT NULL,"
    " numbers TEXT NOT NULL,"
    " seed INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS corrections ("
    " period TEXT NOT NULL,"
    " old_numbers TEXT NOT NULL,"
    " new_numbers TEXT NOT NULL,"
    " corrected_at INTEGER NOT NULL,"
    " way TEXT NOT NULL,"
    " address TEXT NOT NULL DEFAULT '');"
    "CREATE INDEX IF NOT EXISTS corrections_by_period ON corrections (period)";

// The shared statements with SQLite's numbered parameters.
std::string inSqlite(std::string_view sql) { return replaceAll(sql, "$", "?"); }

// When preparing fails, m_statement stays null: binds then do nothing and step() returns
// SQLITE_MISUSE, so the caller meets the failure at its first step. sqlite3_finalize on null does
// nothing.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql) {
        // Replacing "$" turns "$1" into "?1", SQLite's numbered parameter 1, so the shared SQL
        // keeps its parameter numbers.
        const std::string text = inSqlite(sql);
        sqlite3_prepare_v2(db, text.data(), static_cast<int>(text.size()), &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_statement != nullptr; }
    void bindText(int index, std::string_view text) {
        if (!ok()) {
            return;
        }
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as std::string(day) +
        // "000" may be destroyed before step().
        sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bindInt(int index, int64_t value) {
        if (ok()) {
            sqlite3_bind_int64(m_statement, index, value);
        }
    }
    int step() { return ok() ? sqlite3_step(m_statement) : SQLITE_MISUSE; }
    void reset() { sqlite3_reset(m_statement); }
    // A NULL column gives an empty string. The length comes from sqlite3_column_bytes, called
    // after sqlite3_column_text so that it counts the text form.
    std::string text(int column) const {
        const auto* bytes = sqlite3_column_text(m_statement, column);
        return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                                   static_cast<size_t>(sqlite3_column_bytes(m_statement, column)))
                     : std::string();
    }
    int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    sqlite3_stmt* m_statement = nullptr;
};

bool execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string journalMode(sqlite3* db) {
    Statement statement(db, "PRAGMA journal_mode=WAL");
    return statement.ok() && statement.step() == SQLITE_ROW ? statement.text(0) : std::string();
}

// Every row of the query; failed with SQLite's message when the statement or a step was refused.
template <typename Value, typename ReadRow>
StoreRead<std::vector<Value>> readRows(sqlite3* db, Statement& select, ReadRow readRow) {
    StoreRead<std::vector<Value>> read;
    int stepped = select.step();
    // Stepping stops at the first code that is not SQLITE_ROW. SQLITE_DONE means every row was
    // read; any other code, such as SQLITE_INTERRUPT after abandon(), discards the rows read so
    // far.
    for (; stepped == SQLITE_ROW; stepped = select.step()) {
        read.value.push_back(readRow(select));
    }
    if (stepped != SQLITE_DONE) {
        return StoreRead<std::vector<Value>>::refused(sqlite3_errmsg(db));
    }
    return read;
}

DrawsRead readDraws(sqlite3* db, Statement& select) {
    return readRows<StoredDraw>(db, select, [](const Statement& row) { return draw_schema::drawOf(row); });
}

// Tables of an earlier version gain the address of corrections.
bool addCorrectionAddress(sqlite3* db) {
    // A statement naming a missing column fails to prepare, so ok() tells whether the column
    // exists. LIMIT 0 reads nothing.
    if (Statement(db, "SELECT address FROM corrections LIMIT 0").ok()) {
        return true;
    }
    return execute(db, "ALTER TABLE corrections ADD COLUMN address TEXT NOT NULL DEFAULT ''");
}

int userVersion(sqlite3* db) {
    Statement statement(db, "PRAGMA user_version");
    return statement.ok() && statement.step() == SQLITE_ROW ? static_cast<int>(statement.integer(0)) : -1;
}

// Creates the tables in one write transaction, which also proves the file writable; a file of
// a later version is left as it is.
bool createSchema(sqlite3* db, std::string& problem) {
    // BEGIN IMMEDIATE takes the write lock at once, so a file that cannot be written fails here.
    // Because the version is read inside this transaction, no other writer can change it between
    // the check and the update.
    if (!execute(db, "BEGIN IMMEDIATE")) {
        return false;
    }
    const int version = userVersion(db);
    // problem is set only here, so the caller reports this message in place of SQLite's.
    if (version > kDrawSchemaVersion) {
        problem = "its tables have schema version " + std::to_string(version) + ", this k3drawd knows " +
                  std::to_string(kDrawSchemaVersion);
        execute(db, "ROLLBACK");
        return false;
    }
    const std::string setVersion = "PRAGMA user_version = " + std::to_string(kDrawSchemaVersion);
    // The steps stop at the first that fails. A new file reads version 0, gets its tables and is
    // stamped kDrawSchemaVersion. A file already at that version only meets CREATE ... IF NOT
    // EXISTS no-ops and an address column that is already there.
    const bool created = version >= 0 && execute(db, kSchema) &&
                         execute(db, std::string(draw_schema::kSettingsTable).c_str()) &&
                         addCorrectionAddress(db) && execute(db, setVersion.c_str());
    // Even when every step succeeded, a COMMIT that fails makes the result false.
    return execute(db, created ? "COMMIT" : "ROLLBACK") && created;
}

// The source the file is recorded for, ours when it had none; nullopt when it cannot be read.
std::optional<std::string> recordSource(sqlite3* db, std::string_view source) {
    Statement record(db, draw_schema::kRecordSetting);
    record.bindText(1, draw_schema::kSourceSetting);
    record.bindText(2, source);
    Statement recorded(db, draw_schema::kSettingOf);
    recorded.bindText(1, draw_schema::kSourceSetting);
    // record must step before recorded so that the select sees what the first step wrote. A
    // statement that failed to prepare returns SQLITE_MISUSE here, which gives nullopt.
    if (record.step() != SQLITE_DONE || recorded.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return recorded.text(0);
}

class SqliteDrawStore final : public SerialDrawStore {
public:
    explicit SqliteDrawStore(sqlite3* db) : m_db(db) {}
    ~SqliteDrawStore() override { sqlite3_close(m_db); }

    DrawsRead latest(int count) const override {
        // Declared before the statement, so the statement is finalized before this local is
        // destroyed.
        const auto connection = useConnection();
        Statement select(m_db, std::string(draw_schema::kSelectDraws) + std::string(draw_schema::kNewest));
        select.bindInt(1, count);
        return readDraws(m_db, select);
    }

    DrawsRead ofDay(std::string_view day) const override {
        const auto connection = useConnection();
        Statement select(m_db, std::string(draw_schema::kSelectDraws) + std::string(draw_schema::kOfDay));
        // The bounds are the day followed by "000" and by "999". For a day D, they cover every
        // period that is D followed by three digits when compared as text.
        select.bindText(1, std::string(day) + "000");
        select.bindText(2, std::string(day) + "999");
        return readDraws(m_db, select);
    }

    DrawRead find(std::string_view period) const override {
        const auto connection = useConnection();
        Statement select(m_db, std::string(draw_schema::kSelectDraws) + std::string(draw_schema::kOfPeriod));
        select.bindText(1, period);
        return draw_schema::firstOf(readDraws(m_db, select));
    }

    DrawsRead findMany(const std::vector<std::string>& periods) const override {
        // No statement is prepared and the connection is not taken; the result is empty and not
        // failed.
        if (periods.empty()) {
            return {};
        }
        const auto connection = useConnection();
        Statement select(m_db, std::string(draw_schema::kSelectDraws) + draw_schema::ofPeriods(periods.size()));
        for (size_t i = 0; i < periods.size(); ++i) {
            // SQLite numbers parameters from 1, so periods[i] goes to i + 1, and ofPeriods(n) must
            // give n of them.
            select.bindText(static_cast<int>(i + 1), periods[i]);
        }
        return readDraws(m_db, select);
    }

    DrawsRead from(std::string_view period, int count) const override {
        const auto connection = useConnection();
        Statement select(m_db, std::string(draw_schema::kSelectDraws) + std::string(draw_schema::kFromPeriod));
        select.bindText(1, period);
        select.bindInt(2, count);
        return readDraws(m_db, select);
    }

    CorrectionsRead corrections(std::string_view period) const override {
        const auto connection = useConnection();
        // Corrections keep a rowid, unlike draws, so rowid can put a period's corrections in the
        // order they were inserted.
        Statement select(m_db, std::string(draw_schema::kSelectCorrections) + "rowid");
        select.bindText(1, period);
        return readRows<CorrectionRecord>(m_db, select,
                                          [](const Statement& row) { return draw_schema::correctionOf(row); });
    }

    // Does not take the connection. sqlite3_interrupt may be called from another thread, and it
    // makes the running step return SQLITE_INTERRUPT, which readRows turns into a refused read.
    void abandon() override { sqlite3_interrupt(m_db); }

private:
    // IMMEDIATE meets a busy file here, within the busy timeout, rather than at the first write.
    bool begin() override { return execute(m_db, "BEGIN IMMEDIATE"); }

    std::string lastProblem() const override { return sqlite3_errmsg(m_db); }

    bool finish(bool commit) override {
        if (!commit) {
            return execute(m_db, "ROLLBACK");
        }
        if (execute(m_db, "COMMIT")) {
            return true;
        }
        // A COMMIT refused as busy (or by a deferred constraint) leaves the transaction open,
        // holding the write lock and refusing every later BEGIN; it is ended here. Errors that
        // SQLite rolled back itself leave nothing to end.
        if (sqlite3_get_autocommit(m_db) == 0) {
            // Whether this ROLLBACK succeeds or not, the failed COMMIT is reported as false.
            execute(m_db, "ROLLBACK");
        }
        return false;
    }

    NumbersLookup numbersOf(std::string_view period) override {
        Statement select(m_db, draw_schema::kNumbersOf);
        select.bindText(1, period);
        // SQLITE_ROW gives the numbers. SQLITE_DONE gives no numbers and no failure. Any other
        // code gives no numbers and sets the failure flag.
        const int found = select.step();
        if (found == SQLITE_ROW) {
            return {select.text(0)};
        }
        return {std::nullopt, found != SQLITE_DONE};
    }

    bool insert(const StoredDraw& draw) override {
        Statement insert(m_db, draw_schema::kInsertDraw);
        const DrawRecord& record = draw.record;
        // The parameter numbers follow kInsertDraw's order, in which extra comes before period.
        insert.bindText(1, record.extra);
        insert.bindText(2, record.period);
        insert.bindText(3, record.drawTime);
        insert.bindText(4, record.numbers);
        insert.bindInt(5, record.seed);
        insert.bindInt(6, draw.drawnAt);
        return insert.step() == SQLITE_DONE;
    }

    bool correct(const CorrectionRecord& correction) override {
        Statement update(m_db, draw_schema::kCorrectNumbers);
        update.bindText(1, correction.period);
        update.bindText(2, correction.newNumbers);
        Statement note(m_db, draw_schema::kInsertCorrection);
        note.bindText(1, correction.period);
        note.bindText(2, correction.oldNumbers);
        note.bindText(3, correction.newNumbers);
        note.bindInt(4, correction.at);
        note.bindText(5, correction.way);
        note.bindText(6, correction.address);
        // The update steps first; if it fails, the note is never stepped, and finish(false) can
        // undo what the update did.
        return update.step() == SQLITE_DONE && note.step() == SQLITE_DONE;
    }

    // Owned: closed in the destructor.
    sqlite3* m_db;
};

}  // namespace

std::unique_ptr<DrawStore> openSqliteDrawStore(const std::string& path, std::string& error,
                                               std::string_view source) {
    sqlite3* db = nullptr;
    const int opened =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The store is made before the result is checked so that its destructor closes the handle on
    // every early return. sqlite3_open_v2 usually returns a handle even when it fails, and
    // sqlite3_errmsg on that handle gives the reason.
    auto store = std::make_unique<SqliteDrawStore>(db);
    if (opened != SQLITE_OK) {
        error = "cannot open the database " + path + ": " + sqlite3_errmsg(db);
        return nullptr;
    }
    // A lock held by the operator's commands on the same file is waited for up to 5000 ms before a
    // statement gives SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    std::string problem;
    // FULL syncs the log at each commit: in WAL mode NORMAL may lose the last commits to a power
    // failure, and a draw the service served or an operator was told is stored must survive one.
    // Writes are a few rows every few minutes, so the sync costs nothing a player notices.
    const bool writable = sqlite3_db_readonly(db, "main") == 0 && journalMode(db) == "wal" &&
                          execute(db, "PRAGMA synchronous = FULL") && createSchema(db, problem);
    if (!writable) {
        error = "cannot write the database " + path + ": " + (problem.empty() ? sqlite3_errmsg(db) : problem);
        return nullptr;
    }
    // With an empty source, the file's recorded source is neither written nor checked.
    if (!source.empty()) {
        const std::optional<std::string> recorded = recordSource(db, source);
        if (!recorded) {
            error = "cannot write the database " + path + ": " + sqlite3_errmsg(db);
            return nullptr;
        }
        // The recorded and wanted sources must be equal as strings.
        if (std::optional<std::string> refusal = sourceRefusal(path, *recorded, source)) {
            error = std::move(*refusal);
            return nullptr;
        }
    }
    return store;
}

}  // namespace k3
