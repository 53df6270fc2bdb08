// One libpq connection and the results of its statements, owned and released by RAII: the
// PostgreSQL store's only contact with libpq.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace k3 {

// The rows of a statement that succeeded.
class PostgresRows {
public:
    explicit PostgresRows(pg_result* result);
    ~PostgresRows();
    PostgresRows(PostgresRows&& other) noexcept;
    PostgresRows& operator=(PostgresRows&& other) noexcept;
    PostgresRows(const PostgresRows&) = delete;
    PostgresRows& operator=(const PostgresRows&) = delete;

    int count() const;
    std::string text(int row, int column) const;
    // 0 for a value that is no integer (or NULL).
    int64_t integer(int row, int column) const;
    // The command tag, "COMMIT" or "ROLLBACK" for the end of a transaction.
    std::string tag() const;

private:
    friend class PostgresConnection;

    pg_result* m_result;
};

class PostgresConnection {
public:
    // Connects to the URL; nullptr and libpq's reason when it cannot. Unless the URL sets them,
    // a server that does not answer is given up after 5 s (connect_timeout), a connection whose
    // network went silent after about 25 s on either side (keepalives, tcp_user_timeout), a
    // statement after 5 s (statement_timeout, through options). Whatever the URL says, a
    // statement whose answer has not come kStatementDeadline after it was sent gives the
    // connection up, so that a server or network that stopped answering fails the call.
    // With stopped, the connect asks it every 50 ms and gives up when it says so (a service
    // that stops does not wait for a server that does not answer).
    static std::unique_ptr<PostgresConnection> connect(const std::string& url, std::string& error,
                                                       const std::function<bool()>& stopped = {});
    static constexpr int kStatementDeadlineMs = 7000;
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Runs one statement, its parameters as text ($1, $2, ...); nullopt when it was refused.
    std::optional<PostgresRows> run(std::string_view sql, const std::vector<std::string>& parameters = {});
    // Runs statements without parameters, separated by semicolons; false when one was refused.
    bool execute(const std::string& sql);
    // Whether the connection broke: the server restarted or ended the session, the network
    // failed, or a statement's answer did not come in time. A statement on a lost connection is
    // refused.
    bool isLost() const;
    // Connects again; false when the server still cannot be reached or the connection was
    // abandoned. A transaction under way is gone with the old connection. With stopped, the
    // connect asks it every 50 ms and gives up when it says so, as connect() does.
    bool reconnect(const std::function<bool()>& stopped = {});
    // From any thread: the connection is shut down under the statement waiting on it, which then
    // fails at once even when the server stopped answering (a frozen or cut-off server), and it
    // is never made again.
    void abandon();
    // libpq's message on the last failure, without the password it may quote.
    std::string lastError() const;

    // The connection's socket, to wait on for notifications; -1 while it is lost.
    int socket() const;
    // Reads what the server sent without waiting and drops the notifications (of LISTEN) in it;
    // true when there was one. A connection found broken becomes lost.
    bool takeNotifications();

private:
    PostgresConnection(pg_conn* connection, std::string url);

    // The result of the statement just sent, waiting for it until the deadline; nullptr when the
    // connection broke or the deadline passed (the connection is then given up).
    pg_result* awaitResult();

    pg_conn* m_connection;
    const std::string m_url;  // for the redaction of libpq's messages
    bool m_givenUp = false;  // a statement outlived its deadline
    // The socket as another thread may see it: libpq's own state is the using thread's alone.
    std::mutex m_socketMutex;
    int m_socket = -1;
    bool m_abandoned = false;
};

}  // namespace k3
