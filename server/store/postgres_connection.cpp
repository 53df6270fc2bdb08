// Statements go through PQexecParams with text parameters, so that no value is ever spliced into
// SQL. The server's notices (a table that already exists, say) are dropped, not printed.
#include "server/store/postgres_connection.h"

#include <libpq-fe.h>
#include <sys/socket.h>

#include <charconv>
#include <iterator>
#include <utility>

namespace k3 {
namespace {

// What a connection is given unless its URL says otherwise: no wait without end on a server that
// does not answer (connect_timeout), that died without closing the connection (keepalives: about
// a minute), or on a statement stuck behind another session's lock (statement_timeout).
constexpr const char* kDefaultKeywords[] = {"connect_timeout",  "keepalives_idle", "keepalives_interval",
                                            "keepalives_count", "options",         "application_name"};
constexpr const char* kDefaultValues[] = {"5", "30", "10", "3", "-c statement_timeout=15000", "k3drawd"};

void ignoreNotice(void*, const char*) {}

bool succeeded(const PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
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

std::unique_ptr<PostgresConnection> PostgresConnection::connect(const std::string& url, std::string& error) {
    // Later keywords win, so what the URL (expanded in place of dbname) sets replaces a default.
    std::vector<const char*> keywords(std::begin(kDefaultKeywords), std::end(kDefaultKeywords));
    std::vector<const char*> values(std::begin(kDefaultValues), std::end(kDefaultValues));
    keywords.insert(keywords.end(), {"dbname", nullptr});
    values.insert(values.end(), {url.c_str(), nullptr});
    std::unique_ptr<PostgresConnection> connection(
        new PostgresConnection(PQconnectdbParams(keywords.data(), values.data(), 1)));
    if (connection->m_connection == nullptr) {
        error = "out of memory";
        return nullptr;
    }
    if (PQstatus(connection->m_connection) != CONNECTION_OK) {
        error = connection->lastError();
        return nullptr;
    }
    PQsetNoticeProcessor(connection->m_connection, ignoreNotice, nullptr);
    return connection;
}

PostgresConnection::PostgresConnection(pg_conn* connection)
    : m_connection(connection), m_socket(PQsocket(connection)) {}

PostgresConnection::~PostgresConnection() { PQfinish(m_connection); }

std::optional<PostgresRows> PostgresConnection::run(std::string_view sql,
                                                    const std::vector<std::string>& parameters) {
    std::vector<const char*> values;
    for (const std::string& parameter : parameters) {
        values.push_back(parameter.c_str());
    }
    PostgresRows rows(PQexecParams(m_connection, std::string(sql).c_str(), static_cast<int>(values.size()),
                                   nullptr, values.data(), nullptr, nullptr, 0));
    if (!succeeded(rows.m_result)) {
        return std::nullopt;
    }
    return rows;
}

bool PostgresConnection::execute(const std::string& sql) {
    const PostgresRows rows(PQexec(m_connection, sql.c_str()));
    return succeeded(rows.m_result);
}

bool PostgresConnection::isLost() const { return PQstatus(m_connection) != CONNECTION_OK; }

bool PostgresConnection::reconnect() {
    {
        const std::lock_guard lock(m_socketMutex);
        if (m_abandoned) {
            return false;
        }
        m_socket = -1;  // PQreset closes it
    }
    PQreset(m_connection);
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
    std::string message = PQerrorMessage(m_connection);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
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
