// Statements go through PQexecParams with text parameters, so that no value is ever spliced into
// SQL. The server's notices (a table that already exists, say) are dropped, not printed.
#include "server/store/postgres_connection.h"

#include "server/store/connection_password.h"

#include <libpq-fe.h>
#include <sys/socket.h>

#include <poll.h>

#include <chrono>
#include <charconv>
#include <iterator>
#include <utility>

namespace k3 {
namespace {

// What a connection is given unless its URL says otherwise: no wait without end on a server that
// does not answer (connect_timeout), on a network gone silent (keepalives after 10 s idle, then
// three probes 5 s apart; data unacknowledged for 25 s: about 25 s in all), or on a statement
// stuck behind another session's lock (statement_timeout). The server is given the same
// keepalives, so that it ends the session of a replica cut off from it (and frees that one's
// locks) as soon, and ends a transaction left open by a replica that stopped.
constexpr const char* kDefaultKeywords[] = {"connect_timeout",  "keepalives_idle", "keepalives_interval",
                                            "keepalives_count", "tcp_user_timeout", "options",
                                            "application_name"};
constexpr const char* kDefaultValues[] = {
    "5", "10", "5", "3", "25000",
    ("-c statement_timeout=5000 -c idle_in_transaction_session_timeout=15000 -c tcp_keepalives_idle=10 "
     "-c tcp_keepalives_interval=5 -c tcp_keepalives_count=3 -c tcp_user_timeout=25000"),
    "k3drawd"};

void ignoreNotice(void*, const char*) {}

bool succeeded(const PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Drives a connection begun without blocking (PQconnectStartParams, PQresetStart) through
// step (PQconnectPoll, PQresetPoll) until it is made or fails, asking stopped every 50 ms; an
// attempt ends after 5 s, as connect_timeout would. false and the reason when stopped or out of
// time.
bool awaitConnection(pg_conn* connection, PostgresPollingStatusType (*step)(pg_conn*),
                     const std::function<bool()>& stopped, std::string& error) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    PostgresPollingStatusType polled = PGRES_POLLING_WRITING;
    while (PQstatus(connection) != CONNECTION_BAD && polled != PGRES_POLLING_OK &&
           polled != PGRES_POLLING_FAILED) {
        if (stopped() || std::chrono::steady_clock::now() >= deadline) {
            error = stopped() ? "stopped while connecting" : "the database did not answer within 5 s";
            return false;
        }
        pollfd wait{PQsocket(connection), static_cast<short>(polled == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (poll(&wait, 1, 50) > 0) {
            polled = step(connection);
        }
    }
    return true;
}

// Connects without blocking, as awaitConnection says; nullptr and the reason when stopped or
// out of time.
pg_conn* connectWatching(const char* const* keywords, const char* const* values,
                         const std::function<bool()>& stopped, std::string& error) {
    pg_conn* connection = PQconnectStartParams(keywords, values, 1);
    if (connection != nullptr && !awaitConnection(connection, PQconnectPoll, stopped, error)) {
        PQfinish(connection);
        return nullptr;
    }
    return connection;
}

}  // namespace

PostgresRows::PostgresRows(pg_result* result) : m_result(result) {}

PostgresRows::~PostgresRows() { PQclear(m_result); }

PostgresRows::PostgresRows(PostgresRows&& other) noexcept
    : m_result(std::exchange(other.m_result, nullptr)) {}

PostgresRows& PostgresRows::operator=(PostgresRows&& other) noexcept {
    if (this != &other) {
        PQclear(m_result);
        m_result = std::exchange(other.m_result, nullptr);
    }
    return *this;
}

int PostgresRows::count() const { return PQntuples(m_result); }

std::string PostgresRows::text(int row, int column) const {
    return std::string(PQgetvalue(m_result, row, column),
                       static_cast<size_t>(PQgetlength(m_result, row, column)));
}

int64_t PostgresRows::integer(int row, int column) const {
    const std::string value = text(row, column);
    int64_t number = 0;
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}

std::string PostgresRows::tag() const { return PQcmdStatus(m_result); }

std::unique_ptr<PostgresConnection> PostgresConnection::connect(const std::string& url, std::string& error,
                                                                const std::function<bool()>& stopped) {
    // Later keywords win, so what the URL (expanded in place of dbname) sets replaces a default.
    std::vector<const char*> keywords(std::begin(kDefaultKeywords), std::end(kDefaultKeywords));
    std::vector<const char*> values(std::begin(kDefaultValues), std::end(kDefaultValues));
    keywords.insert(keywords.end(), {"dbname", nullptr});
    values.insert(values.end(), {url.c_str(), nullptr});
    pg_conn* opened = stopped ? connectWatching(keywords.data(), values.data(), stopped, error)
                              : PQconnectdbParams(keywords.data(), values.data(), 1);
    if (opened == nullptr) {
        error = error.empty() ? "out of memory" : error;
        return nullptr;
    }
    std::unique_ptr<PostgresConnection> connection(new PostgresConnection(opened, url));
    if (PQstatus(connection->m_connection) != CONNECTION_OK) {
        error = connection->lastError();
        return nullptr;
    }
    PQsetNoticeProcessor(connection->m_connection, ignoreNotice, nullptr);
    return connection;
}

PostgresConnection::PostgresConnection(pg_conn* connection, std::string url)
    : m_connection(connection), m_url(std::move(url)), m_socket(PQsocket(connection)) {}

PostgresConnection::~PostgresConnection() { PQfinish(m_connection); }

std::optional<PostgresRows> PostgresConnection::run(std::string_view sql,
                                                    const std::vector<std::string>& parameters) {
    std::vector<const char*> values;
    for (const std::string& parameter : parameters) {
        values.push_back(parameter.c_str());
    }
    if (isLost() || PQsendQueryParams(m_connection, std::string(sql).c_str(), static_cast<int>(values.size()),
                                      nullptr, values.data(), nullptr, nullptr, 0) == 0) {
        return std::nullopt;
    }
    PostgresRows rows(awaitResult());
    if (!succeeded(rows.m_result)) {
        return std::nullopt;
    }
    return rows;
}

bool PostgresConnection::execute(const std::string& sql) {
    if (isLost() || PQsendQuery(m_connection, sql.c_str()) == 0) {
        return false;
    }
    const PostgresRows rows(awaitResult());
    return succeeded(rows.m_result);
}

// Several statements give several results: the first that failed counts, else the last.
pg_result* PostgresConnection::awaitResult() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kStatementDeadlineMs);
    PGresult* kept = nullptr;
    while (true) {
        while (PQisBusy(m_connection) != 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd wait{PQsocket(m_connection), POLLIN, 0};
            if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) == 0) {
                m_givenUp = true;
                PQclear(kept);
                return nullptr;
            }
            if (PQconsumeInput(m_connection) == 0) {
                PQclear(kept);
                return nullptr;
            }
        }
        PGresult* next = PQgetResult(m_connection);
        if (next == nullptr) {
            return kept;
        }
        if (kept != nullptr && !succeeded(kept)) {
            PQclear(next);
        } else {
            PQclear(kept);
            kept = next;
        }
    }
}

bool PostgresConnection::isLost() const { return m_givenUp || PQstatus(m_connection) != CONNECTION_OK; }

bool PostgresConnection::reconnect(const std::function<bool()>& stopped) {
    {
        const std::lock_guard lock(m_socketMutex);
        if (m_abandoned) {
            return false;
        }
        m_socket = -1;  // PQreset closes it
    }
    if (!stopped) {
        PQreset(m_connection);
    } else if (PQresetStart(m_connection) == 1) {
        std::string ignored;  // a connection that is not made stays lost, with libpq's reason
        awaitConnection(m_connection, PQresetPoll, stopped, ignored);
    }
    m_givenUp = false;
    const std::lock_guard lock(m_socketMutex);
    m_socket = PQsocket(m_connection);
    if (m_abandoned && m_socket >= 0) {
        shutdown(m_socket, SHUT_RDWR);
    }
    return !m_abandoned && !isLost();
}

void PostgresConnection::abandon() {
    const std::lock_guard lock(m_socketMutex);
    m_abandoned = true;
    if (m_socket >= 0) {
        shutdown(m_socket, SHUT_RDWR);
    }
}

std::string PostgresConnection::lastError() const {
    if (m_givenUp) {
        return "the database did not answer within " + std::to_string(kStatementDeadlineMs / 1000) + " s";
    }
    std::string message = PQerrorMessage(m_connection);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return redacted(message, m_url);
}

int PostgresConnection::socket() const { return isLost() ? -1 : PQsocket(m_connection); }

bool PostgresConnection::takeNotifications() {
    if (PQconsumeInput(m_connection) == 0) {
        return false;
    }
    bool told = false;
    while (PGnotify* notification = PQnotifies(m_connection)) {
        told = true;
        PQfreemem(notification);
    }
    return told;
}

}  // namespace k3
