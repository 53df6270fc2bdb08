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

// The watch's session asks the server something at every look of the ticker, a few times a
// second; one silent for 15 s belongs to a replica that stopped (frozen, say, with its socket
// still open), and the server ends it, which frees the writer role for another replica.
bool listen(PostgresConnection& connection) {
    return connection.execute(std::string("SET idle_session_timeout = 15000; LISTEN ") + kDrawsChannel);
}

// Whether this session holds the writer lock: the lock's key is one bigint, which pg_locks shows
// as its high half in classid, its low half in objid and objsubid 1.
std::string holdsWriterLock() {
    return std::string("SELECT EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted AND "
                       "pid = pg_backend_pid() AND classid = 0 AND objsubid = 1 AND objid = ") +
           kWriterLockKey + ")";
}

class PostgresDrawWatch final : public DrawWatch {
public:
    PostgresDrawWatch(std::unique_ptr<PostgresConnection> connection, int wakeEvent)
        : m_connection(std::move(connection)), m_wakeEvent(wakeEvent) {}
    ~PostgresDrawWatch() override { close(m_wakeEvent); }

    bool waitForChange(std::chrono::milliseconds timeout) override {
        if (m_connection->isLost()) {
            m_writer = false;  // the lock went with the session
            // A stop (a wake) does not wait for a server that does not answer.
            if (m_connection->reconnect([this] { return isWoken(); }) && listen(*m_connection)) {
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
        // A statement either way: the one that asks whether the writer's session still holds the
        // lock, or the one that tries to take it.
        const std::string statement =
            m_writer ? holdsWriterLock() : std::string("SELECT pg_try_advisory_lock(") + kWriterLockKey + ")";
        const std::optional<PostgresRows> answer = m_connection->run(statement);
        m_writer = answer && answer->count() == 1 && answer->text(0, 0) == "t";
        return m_writer;
    }

private:
    // Whether wake() was called since the last wait ended; the wake stays for that wait.
    bool isWoken() const {
        pollfd woken{m_wakeEvent, POLLIN, 0};
        return poll(&woken, 1, 0) > 0;
    }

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
