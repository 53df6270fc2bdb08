// One connection guarded by a mutex, as in the SQLite store: safe for the service's threads and
// enough for now, since writes are a few rows every few minutes and reads short indexed range
// scans; a connection per worker thread would let reads run side by side. A statement that finds
// the connection lost (the server restarted) is run once more on a new one when it cannot have
// changed anything: a read, or the start of a write. Writes of all replicas queue on one advisory
// lock, so that a period two of them put at once is decided once; the tables are made under
// another, so that replicas starting together do not trip over each other.
#include "server/store/postgres_draw_store.h"

#include "server/store/draw_schema.h"
#include "server/store/serial_draw_store.h"
#include "server/store/connection_password.h"
#include "server/store/postgres_connection.h"
#include "server/store/postgres_names.h"
#include "server/store/store_source.h"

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

std::vector<StoredDraw> readDraws(const std::optional<PostgresRows>& rows) {
    std::vector<StoredDraw> draws;
    for (int row = 0; rows && row < rows->count(); ++row) {
        draws.push_back(draw_schema::drawOf(Row{*rows, row}));
    }
    return draws;
}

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
    explicit PostgresDrawStore(std::unique_ptr<PostgresConnection> connection)
        : m_connection(std::move(connection)) {}

    std::vector<StoredDraw> latest(int count) const override {
        return select(draw_schema::kNewest, {std::to_string(count)});
    }

    std::vector<StoredDraw> ofDay(std::string_view day) const override {
        return select(draw_schema::kOfDay,
                      {std::string(day) + "000", std::string(day) + "999"});
    }

    std::optional<StoredDraw> find(std::string_view period) const override {
        std::vector<StoredDraw> found = select(draw_schema::kOfPeriod, {std::string(period)});
        return found.empty() ? std::nullopt : std::optional<StoredDraw>(std::move(found.front()));
    }

    std::vector<StoredDraw> findMany(const std::vector<std::string>& periods) const override {
        return periods.empty() ? std::vector<StoredDraw>() : select(draw_schema::ofPeriods(periods.size()), periods);
    }

    std::vector<StoredDraw> from(std::string_view period, int count) const override {
        return select(draw_schema::kFromPeriod,
                      {std::string(period), std::to_string(count)});
    }

    std::vector<CorrectionRecord> corrections(std::string_view period) const override {
        const auto connection = useConnection();
        const std::optional<PostgresRows> rows =
            read(std::string(draw_schema::kSelectCorrections) + "id", {std::string(period)});
        std::vector<CorrectionRecord> records;
        for (int row = 0; rows && row < rows->count(); ++row) {
            records.push_back(draw_schema::correctionOf(Row{*rows, row}));
        }
        return records;
    }

    bool canRead() const override {
        const auto connection = useConnection();
        return read(draw_schema::kNewestPeriod, {}).has_value();
    }

    void abandon() override { m_connection->abandon(); }

private:
    // Runs the statement once more on a new connection when it failed because the old one was
    // lost; only for statements that change nothing.
    template <typename Statement>
    auto againIfLost(const Statement& statement) const {
        auto result = statement();
        if (!result && m_connection->isLost() && m_connection->reconnect()) {
            result = statement();
        }
        return result;
    }

    std::optional<PostgresRows> read(std::string_view sql, const std::vector<std::string>& parameters) const {
        return againIfLost([&] { return m_connection->run(sql, parameters); });
    }

    // The draws of the shared select and its condition.
    std::vector<StoredDraw> select(std::string_view condition, const std::vector<std::string>& parameters) const {
        const auto connection = useConnection();
        return readDraws(read(std::string(draw_schema::kSelectDraws) + std::string(condition), parameters));
    }

    bool begin() override {
        const std::string start = std::string("BEGIN; SELECT pg_advisory_xact_lock(") + kWriteLockKey + ")";
        if (againIfLost([&] { return m_connection->execute(start); })) {
            return true;
        }
        m_connection->execute("ROLLBACK");
        return false;
    }

    bool finish(bool commit) override {
        // The other replicas hear of the write when it commits, not before. A transaction that
        // failed on the server answers COMMIT with ROLLBACK.
        if (commit) {
            m_connection->execute(std::string("NOTIFY ") + kDrawsChannel);
        }
        const std::optional<PostgresRows> ended = m_connection->run(commit ? "COMMIT" : "ROLLBACK");
        return ended && ended->tag() == (commit ? "COMMIT" : "ROLLBACK");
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

    const std::unique_ptr<PostgresConnection> m_connection;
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
    return std::make_unique<PostgresDrawStore>(std::move(connection));
}

}  // namespace k3
