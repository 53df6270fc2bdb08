// One thread polls the listener and every pair of sockets; bytes read from one side are written
// whole to the other (the amounts here are small).
#include "tests/server/support/tcp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>
#include <vector>

namespace k3::test {
namespace {

// The address starts zeroed and strncpy copies at most one byte short of sun_path, so the path
// stays terminated; a longer path is cut short.
int connectTo(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    if (fd >= 0) {
        close(fd);
    }
    return -1;
}

// Loops over partial writes on a blocking socket; a write of 0 or an error reports failure.
bool writeAll(int fd, const char* bytes, ssize_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, static_cast<size_t>(size));
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

}  // namespace

// Binding to port 0 lets the system pick a free port, which getsockname reads back. If any step
// fails, m_port stays 0 and no thread starts.
TcpRelay::TcpRelay(std::string target) : m_target(std::move(target)) {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 16) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

// The thread sees m_stopping within about 10 ms, the length of its poll or frozen sleep, so the
// join does not hang.
TcpRelay::~TcpRelay() {
    m_stopping = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_listener >= 0) {
        close(m_listener);
    }
}

void TcpRelay::run() {
    std::vector<int> ends;  // pairs: ends[2k] the client, ends[2k + 1] the server
    while (!m_stopping) {
        // Frozen, the relay neither accepts nor reads; bytes wait in the kernel's buffers and
        // every connection stays open, as on a silent network.
        if (m_frozen) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        // waits[0] is the listener and waits[i] for i of 1 or more is ends[i - 1], which the read
        // loop below relies on.
        std::vector<pollfd> waits{{m_listener, POLLIN, 0}};
        for (const int end : ends) {
            waits.push_back({end, POLLIN, 0});
        }
        // The 10 ms timeout is what lets a freeze or a stop be noticed while no bytes move.
        if (poll(waits.data(), waits.size(), 10) <= 0) {
            continue;
        }
        if (waits[0].revents != 0) {
            // A pair accepted here is only polled from the next pass, since waits was built before
            // it.
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? connectTo(m_target) : -1;
            if (server >= 0) {
                ends.insert(ends.end(), {client, server});
            } else if (client >= 0) {
                close(client);
            }
        }
        std::set<size_t, std::greater<>> broken;  // first ends of pairs, the last first
        for (size_t i = 1; i < waits.size(); ++i) {
            if (waits[i].revents == 0) {
                continue;
            }
            char bytes[16384];
            const ssize_t got = read(waits[i].fd, bytes, sizeof bytes);
            const size_t at = i - 1;
            // at ^ 1 flips between the ends of one pair: at 3, the server of the second pair,
            // gives 2, its client.
            const int other = ends[at ^ 1];
            if (got <= 0 || !writeAll(other, bytes, got)) {
                // at & ~1 is the pair's first end: 3 gives 2. Both ends of one pair may fail in
                // the same pass; the set keeps the pair once.
                broken.insert(at & ~size_t{1});
            }
        }
        // Erasing the highest pairs first keeps the indices of the lower ones valid while the
        // vector shrinks.
        for (const size_t pair : broken) {
            close(ends[pair]);
            close(ends[pair + 1]);
            ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(pair),
                       ends.begin() + static_cast<std::ptrdiff_t>(pair) + 2);
        }
    }
    // Every connection still open is closed when the thread stops.
    for (const int end : ends) {
        close(end);
    }
}

}  // namespace k3::test
