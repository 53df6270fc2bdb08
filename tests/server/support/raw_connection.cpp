/*
 * Opens a loopback TCP socket, optionally bound to a chosen source address and with a small
 * receive buffer and segment size, then sends bytes whole and reads against a deadline. A failed
 * step leaves the descriptor at -1, and send and readUntil then do nothing. fetch joins
 * getRequest, send and readUntilClosed into one GET per connection.
 */
#include "tests/server/support/raw_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace k3::test {
namespace {

using Clock = std::chrono::steady_clock;

// With port 0, as connectTo passes for the source, binding leaves the source port to the system.
sockaddr_in loopback(const std::string& address, int port) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &result.sin_addr);
    return result;
}

}  // namespace

// The default limits are both 0, so neither socket option is touched.
RawConnection::RawConnection(int port, const std::string& from) { connectTo(port, from, {}); }

RawConnection::RawConnection(int port, ReceiveLimits limits) { connectTo(port, "127.0.0.1", limits); }

void RawConnection::connectTo(int port, const std::string& from, ReceiveLimits limits) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in source = loopback(from, 0);
    const sockaddr_in target = loopback("127.0.0.1", port);
    // A value of 0 counts as done without a call, which is how unset limits keep the system's
    // choice.
    const auto setOption = [this](int level, int name, int value) {
        return value == 0 || ::setsockopt(m_fd, level, name, &value, sizeof value) == 0;
    };
    // The options go on before connect so that the handshake already carries the small window and
    // segment. Any failing step closes the socket and leaves it at -1.
    if (m_fd >= 0 && (!setOption(SOL_SOCKET, SO_RCVBUF, limits.receiveBuffer) ||
                      !setOption(IPPROTO_TCP, TCP_MAXSEG, limits.maxSegment) ||
                      ::bind(m_fd, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0 ||
                      ::connect(m_fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0)) {
        ::close(m_fd);
        m_fd = -1;
    }
}

RawConnection::~RawConnection() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

// The moved-from object is left at -1 so that only this one closes the socket.
RawConnection::RawConnection(RawConnection&& other) noexcept : m_fd(other.m_fd), m_closed(other.m_closed) {
    other.m_fd = -1;
}

bool RawConnection::send(std::string_view bytes) {
    while (m_fd >= 0 && !bytes.empty()) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error here instead of a SIGPIPE that
        // would end the test process.
        const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    // False when never connected, also for empty bytes; true for empty bytes on a connected
    // socket.
    return m_fd >= 0;
}

// An empty needle never counts as found, so only a close or the deadline ends this read.
std::string RawConnection::readUntilClosed(std::chrono::milliseconds wait) { return readUntil({}, wait); }

std::string RawConnection::readUntil(std::string_view needle, std::chrono::milliseconds wait) {
    std::string text;
    const auto deadline = Clock::now() + wait;
    while (m_fd >= 0 && !m_closed && (needle.empty() || text.find(needle) == std::string::npos)) {
        // The time left is worked out again on each pass, so several reads share one deadline:
        // with a 1000 ms wait and a first read after 300 ms, the next poll waits at most 700 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd ready{m_fd, POLLIN, 0};
        // A timeout or a poll error stops with what has arrived and does not mark the connection
        // closed.
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[16384];
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        // m_closed then makes every later read return empty at once.
        if (got <= 0) {
            m_closed = true;  // an orderly close or a reset
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

std::string getRequest(std::string_view path) {
    // Connection: close lets the service end the connection after its reply, so readUntilClosed
    // returns at the reply's end instead of at the deadline.
    return "GET " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

std::string fetch(int port, std::string_view path, std::chrono::milliseconds wait, const std::string& from) {
    RawConnection connection(port, from);
    // A connection that failed makes send return false, so the reply is empty.
    if (!connection.send(getRequest(path))) {
        return {};
    }
    return connection.readUntilClosed(wait);
}

}  // namespace k3::test
