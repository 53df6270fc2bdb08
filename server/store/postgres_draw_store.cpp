// One connection guarded by a mutex, as in the SQLite store: safe for the service's threads and
// enough for now, since writes are a few rows every few minutes and reads short indexed range
// scans; a connection per worker thread would let reads run side by side. A statement that finds
// the connection lost (the server restarted, the network failed) fails at once; a thread of the
// store's own makes a new connection, with growing pauses, without holding the connection's lock,
// so that no request waits on a connect. Writes of all replicas queue on one advisory
// lock, so that a period two of them put at once is decided once; the tables are made under
// another, so that replicas starting together do not trip over each other.
#include "server/store/postgres_draw_store.h"

#include "server/store/draw_schema.h"
#include "server/store/serial_draw_store.h"
#include "server/store/connection_password.h"
#include "server/store/postgres_connection.h"
#include "server/store/postgres_names.h"
#include "server/store/store_source.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <utility>

namespace k3 {
namespace {

// The schema version lives in a table of one row.
constexpr const char* kVersionTable =
    "CREATE TABLE IF NOT EXISTS k3_schema ("
    " single boolean PRIMARY KEY DEFAULT true CHECK (single),"
    " version integer NOT NULL)";

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS draws ("
    " period text COLLATE \"C\" PRIMARY KEY,"
    " extra text NOT NULL,"
    " draw_time text NOT NULL,"
    " drawn_at bigint NOT NULL,"
    " numbers text NOT NULL,"
    " seed integer NOT NULL);"
    "CREATE TABLE IF NOT EXISTS corrections ("
    " id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " period text COLLATE \"C\" NOT NULL,"
    " old_numbers text NOT NULL,"
    " new_numbers text NOT NULL,"
    " corrected_at bigint NOT NULL,"
    " way text NOT NULL,"
    " address text NOT NULL DEFAULT '');"
    "CREATE INDEX IF NOT EXISTS corrections_by_period ON corrections (period)";

// One row of a result, as the shared readers take it.
struct Row {
    const PostgresRows& rows;
    int row;

    std::string text(int column) const { return rows.text(row, column); }
    int64_t integer(int column) const { return rows.integer(row, column); }
};

// The pauses between attempts to connect again: short at first, so that a restarted server is
// found within a fraction of a second, and never longer than half a second.
constexpr std::chrono::milliseconds kFirstPause{50};
constexpr std::chrono::milliseconds kLongestPause{500};

// Creates the tables in one transaction; a database of a later version is left as it is.
bool createSchema(PostgresConnection& connection, std::string& problem) {
    if (!connection.execute(std::string("BEGIN; SELECT pg_advisory_xact_lock(") + kSchemaLockKey + "); " +
                            kVersionTable)) {
        connection.execute("ROLLBACK");
        return false;
    }
    const std::optional<PostgresRows> stored = connection.run("SELECT version FROM k3_schema");
    const int64_t version = stored && stored->count() == 1 ? stored->integer(0, 0) : 0;
    if (version > kDrawSchemaVersion) {
        problem = "its tables have schema version " + std::to_string(version) + ", this k3drawd knows " +
                  std::to_string(kDrawSchemaVersion);
        connection.execute("ROLLBACK");
        return false;
    }
    const bool created = stored && connection.execute(kSchema) &&
                         connection.execute(std::string(draw_schema::kSettingsTable)) &&
                         // Tables of an earlier version gain the address of corrections.
                         connection.execute(
                             "ALTER TABLE corrections ADD COLUMN IF NOT EXISTS address text NOT NULL "
                             "DEFAULT ''") &&
                         connection.run(
                             "INSERT INTO k3_schema (version) VALUES ($1) "
                             "ON CONFLICT (single) DO UPDATE SET version = EXCLUDED.version",
                             {std::to_string(kDrawSchemaVersion)});
    if (!created) {
        problem = connection.lastError();
        connection.execute("ROLLBACK");
        return false;
    }
    return connection.execute("COMMIT");
}

// The source the database is recorded for, ours when it had none; nullopt when it cannot be read.
std::optional<std::string> recordSource(PostgresConnection& connection, std::string_view source) {
    const std::string name(draw_schema::kSourceSetting);
    const std::optional<PostgresRows> recorded =
        connection.run(draw_schema::kRecordSetting, {name, std::string(source)})
            ? connection.run(draw_schema::kSettingOf, {name})
            : std::nullopt;
    if (!recorded || recorded->count() != 1) {
        return std::nullopt;
    }
    return recorded->text(0, 0);
}

class PostgresDrawStore final : public SerialDrawStore {
public:
    PostgresDrawStore(std::unique_ptr<PostgresConnection> connection, std::string url)
        : m_connection(std::move(connection)), m_url(std::move(url)), m_reconnector([this] { reconnectWhenLost(); }) {}

    ~PostgresDrawStore() override {
        stopReconnecting();
        m_reconnector.join();
    }

    DrawsRead latest(int count) const override {
        return select(draw_schema::kNewest, {std::to_string(count)});
    }

    DrawsRead ofDay(std::string_view day) const override {
        return select(draw_schema::kOfDay,
                      {std::string(day) + "000", std::string(day) + "999"});
    }

    DrawRead find(std::string_view period) const override {
        return draw_schema::firstOf(select(draw_schema::kOfPeriod, {std::string(period)}));
    }

    DrawsRead findMany(const std::vector<std::string>& periods) const override {
        return periods.empty() ? DrawsRead() : select(draw_schema::ofPeriods(periods.size()), periods);
    }

    DrawsRead from(std::string_view period, int count) const override {
        return select(draw_schema::kFromPeriod,
                      {std::string(period), std::to_string(count)});
    }

    CorrectionsRead corrections(std::string_view period) const override {
        return readRows<CorrectionRecord>(std::string(draw_schema::kSelectCorrections) + "id", {std::string(period)},
                                          [](const Row& row) { return draw_schema::correctionOf(row); });
    }

    // Called without the connection's lock, which the statement under way holds: no new
    // connection is made or put in place any more, and the one in place is cut.
    void abandon() override {
        stopReconnecting();
        const std::scoped_lock swap(m_swapMutex);
        m_connection->abandon();
    }

private:
    // The rows of a statement that changes nothing, each read by readRow; failed with the reason
    // when the connection is lost or the statement was refused.
    template <typename Value, typename ReadRow>
    StoreRead<std::vector<Value>> readRows(const std::string& sql, const std::vector<std::string>& parameters,
                                           ReadRow readRow) const {
        const auto connection = useConnection();
        const std::optional<PostgresRows> rows = m_connection->run(sql, parameters);
        if (!rows) {
            return StoreRead<std::vector<Value>>::refused(problemNoting());
        }
        StoreRead<std::vector<Value>> read;
        for (int row = 0; row < rows->count(); ++row) {
            read.value.push_back(readRow(Row{*rows, row}));
        }
        return read;
    }

    // The draws of the shared select and its condition.
    DrawsRead select(std::string_view condition, const std::vector<std::string>& parameters) const {
        return readRows<StoredDraw>(std::string(draw_schema::kSelectDraws) + std::string(condition), parameters,
                                    [](const Row& row) { return draw_schema::drawOf(row); });
    }

    // The reason of the last refusal; a lost connection is handed to the reconnecting thread.
    // Called with the connection held.
    std::string problemNoting() const {
        if (m_connection->isLost()) {
            {
                std::scoped_lock lock(m_lostMutex);
                m_lost = true;
            }
            m_lostChanged.notify_all();
        }
        return m_connection->lastError();
    }

    void stopReconnecting() {
        {
            std::scoped_lock lock(m_lostMutex);
            m_stopping = true;
        }
        m_lostChanged.notify_all();
    }

    bool stopping() const {
        std::scoped_lock lock(m_lostMutex);
        return m_stopping;
    }

    // The reconnecting thread: a new connection is made outside the connection's lock and put in
    // place under it.
    void reconnectWhenLost() {
        std::unique_lock lock(m_lostMutex);
        std::chrono::milliseconds pause = kFirstPause;
        while (true) {
            m_lostChanged.wait(lock, [this] { return m_stopping || m_lost; });
            if (m_stopping) {
                return;
            }
            lock.unlock();
            std::string problem;
            std::unique_ptr<PostgresConnection> fresh =
                PostgresConnection::connect(m_url, problem, [this] { return stopping(); });
            if (fresh) {
                const auto connection = useConnection();
                const std::scoped_lock swap(m_swapMutex);
                if (!stopping()) m_connection = std::move(fresh);
            }
            lock.lock();
            if (fresh == nullptr) {
                m_lostChanged.wait_for(lock, pause, [this] { return m_stopping; });
                pause = std::min(pause * 2, kLongestPause);
            } else {
                m_lost = false;
                pause = kFirstPause;
            }
        }
    }

    bool begin() override {
        m_problem.clear();
        const std::string start = std::string("BEGIN; SELECT pg_advisory_xact_lock(") + kWriteLockKey + ")";
        if (m_connection->execute(start)) {
            return true;
        }
        const std::string problem = problemNoting();
        m_connection->execute("ROLLBACK");
        m_problem = problem;
        return false;
    }

    bool finish(bool commit) override {
        // The other replicas hear of the write when it commits, not before. A transaction that
        // failed on the server answers COMMIT with ROLLBACK.
        if (commit) {
            m_connection->execute(std::string("NOTIFY ") + kDrawsChannel);
        }
        const std::optional<PostgresRows> ended = m_connection->run(commit ? "COMMIT" : "ROLLBACK");
        if (ended && ended->tag() == (commit ? "COMMIT" : "ROLLBACK")) {
            return true;
        }
        m_problem = ended ? "the database rolled the transaction back" : problemNoting();
        return false;
    }

    std::string lastProblem() const override {
        return m_problem.empty() ? problemNoting() : std::exchange(m_problem, {});
    }

    NumbersLookup numbersOf(std::string_view period) override {
        const std::optional<PostgresRows> rows =
            m_connection->run(draw_schema::kNumbersOf, {std::string(period)});
        if (!rows) {
            return {std::nullopt, true};
        }
        return {rows->count() == 1 ? std::optional<std::string>(rows->text(0, 0)) : std::nullopt};
    }

    bool insert(const StoredDraw& draw) override {
        const DrawRecord& record = draw.record;
        return m_connection
            ->run(draw_schema::kInsertDraw,
                 {record.extra, record.period, record.drawTime, record.numbers, std::to_string(record.seed),
                 std::to_string(draw.drawnAt)})
            .has_value();
    }

    bool correct(const CorrectionRecord& correction) override {
        return m_connection->run(draw_schema::kCorrectNumbers, {correction.period, correction.newNumbers}) &&
               m_connection->run(draw_schema::kInsertCorrection,
                                 {correction.period, correction.oldNumbers, correction.newNumbers,
                                  std::to_string(correction.at), correction.way, correction.address});
    }

    // Replaced under the connection's lock and m_swapMutex; abandon() takes only the latter.
    std::unique_ptr<PostgresConnection> m_connection;
    std::mutex m_swapMutex;
    const std::string m_url;
    mutable std::string m_problem;  // a refusal's reason kept past its rollback
    mutable std::mutex m_lostMutex;
    mutable std::condition_variable m_lostChanged;
    mutable bool m_lost = false;
    bool m_stopping = false;
    std::thread m_reconnector;  // last, so that it starts once the rest is in place
};

}  // namespace

std::unique_ptr<DrawStore> openPostgresDrawStore(const std::string& url, std::string& error,
                                                 std::string_view source) {
    const std::string shown = withoutPassword(url);
    std::string problem;
    std::unique_ptr<PostgresConnection> connection = PostgresConnection::connect(url, problem);
    if (!connection) {
        error = "cannot open the database " + shown + ": " + problem;
        return nullptr;
    }
    if (!createSchema(*connection, problem)) {
        error = "cannot write the database " + shown + ": " +
                (problem.empty() ? connection->lastError() : problem);
        return nullptr;
    }
    if (!source.empty()) {
        const std::optional<std::string> recorded = recordSource(*connection, source);
        if (!recorded) {
            error = "cannot write the database " + shown + ": " + connection->lastError();
            return nullptr;
        }
        if (std::optional<std::string> refusal = sourceRefusal(shown, *recorded, source)) {
            error = std::move(*refusal);
            return nullptr;
        }
    }
    return std::make_unique<PostgresDrawStore>(std::move(connection), url);
}

}  // namespace k3
