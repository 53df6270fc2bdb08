// A TCP relay on 127.0.0.1 in front of a Unix socket, for a network that goes silent: frozen, it
// stops taking and forwarding anything, as a cut cable would, while the connections stay open.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace k3::test {

class TcpRelay {
public:
    // Relays connections on a free loopback port to the Unix socket at target.
    explicit TcpRelay(std::string target);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    // 0 when the port could not be opened.
    int port() const { return m_port; }
    void freeze() { m_frozen = true; }
    void thaw() { m_frozen = false; }

private:
    void run();

    const std::string m_target;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_frozen = false;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

}  // namespace k3::test
