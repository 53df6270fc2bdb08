// A lost connection is tried again at each wait; when it comes back it listens again and reports
// a change, since a write may have gone unheard meanwhile. An eventfd beside the connection's
// socket lets another thread end a wait.
#include "server/store/postgres_draw_watch.h"

#include "server/store/connection_password.h"
#include "server/store/postgres_connection.h"
#include "server/store/postgres_names.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace k3 {
namespace {

bool listen(PostgresConnection& connection) {
    return connection.execute(std::string("LISTEN ") + kDrawsChannel);
}

class PostgresDrawWatch final : public DrawWatch {
public:
    PostgresDrawWatch(std::unique_ptr<PostgresConnection> connection, int wakeEvent)
        : m_connection(std::move(connection)), m_wakeEvent(wakeEvent) {}
    ~PostgresDrawWatch() override { close(m_wakeEvent); }

    bool waitForChange(std::chrono::milliseconds timeout) override {
        if (m_connection->isLost()) {
            m_writer = false;  // the lock went with the session
            if (m_connection->reconnect() && listen(*m_connection)) {
                return true;
            }
        }
        // What an earlier statement read along with its answer is not on the socket any more.
        if (m_connection->takeNotifications()) {
            return true;
        }
        pollfd waits[] = {{m_wakeEvent, POLLIN, 0}, {m_connection->socket(), POLLIN, 0}};
        poll(waits, m_connection->isLost() ? 1 : 2, static_cast<int>(timeout.count()));
        if (waits[0].revents != 0) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_wakeEvent, &count, sizeof count);
        }
        return waits[1].revents != 0 && m_connection->takeNotifications();
    }

    void wake() override {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wakeEvent, &one, sizeof one);
    }

    bool holdsWriterRole() override {
        // A statement either way: the one that tells the writer its session, and with it the
        // lock, is still there, or the one that tries to take the lock.
        const std::string statement =
            m_writer ? "SELECT true" : std::string("SELECT pg_try_advisory_lock(") + kWriterLockKey + ")";
        const std::optional<PostgresRows> answer = m_connection->run(statement);
        m_writer = answer && answer->count() == 1 && answer->text(0, 0) == "t";
        return m_writer;
    }

private:
    const std::unique_ptr<PostgresConnection> m_connection;
    const int m_wakeEvent;
    bool m_writer = false;
};

}  // namespace

std::unique_ptr<DrawWatch> openPostgresDrawWatch(const std::string& url, std::string& error) {
    std::string problem;
    std::unique_ptr<PostgresConnection> connection = PostgresConnection::connect(url, problem);
    if (connection && !listen(*connection)) {
        problem = connection->lastError();
        connection.reset();
    }
    if (!connection) {
        error = "cannot listen to the database " + withoutPassword(url) + ": " + problem;
        return nullptr;
    }
    const int wakeEvent = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeEvent < 0) {
        error = "cannot make an event to wake the database watch";
        return nullptr;
    }
    return std::make_unique<PostgresDrawWatch>(std::move(connection), wakeEvent);
}

}  // namespace k3
