// Statements go through PQexecParams with text parameters, so that no value is ever spliced into
// SQL. The server's notices (a table that already exists, say) are dropped, not printed.
#include "server/store/postgres_connection.h"

#include <libpq-fe.h>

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

// The end of the part of a query text value that starts at from.
size_t valueEnd(std::string_view url, size_t from) {
    const size_t end = url.find('&', from);
    return end == std::string_view::npos ? url.size() : end;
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
    PQreset(m_connection);
    return !isLost();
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

std::string withoutPassword(std::string_view url) {
    std::string result(url);
    const size_t authority = result.find("://");
    if (authority != std::string::npos) {
        const size_t authorityEnd = result.find_first_of("/?", authority + 3);
        const size_t at = result.rfind('@', authorityEnd);
        const size_t colon = result.find(':', authority + 3);
        if (at != std::string::npos && at > authority && colon < at) {
            result.erase(colon, at - colon);
        }
    }
    for (size_t key = result.find("password="); key != std::string::npos;
         key = result.find("password=", key + 1)) {
        if (key > 0 && (result[key - 1] == '?' || result[key - 1] == '&')) {
            const size_t value = key + std::string_view("password=").size();
            result.replace(value, valueEnd(result, value) - value, "***");
        }
    }
    return result;
}

}  // namespace k3
