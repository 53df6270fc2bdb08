#include "tests/support/loopback_server.h"

#include <stdexcept>

namespace k3::test {

void LoopbackServer::start() {
    // A client that keeps its connection for later (WinINet pools it) holds the server's stop for
    // no more than this.
    m_server.set_keep_alive_timeout(1);
    m_port = m_server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        throw std::runtime_error("no loopback port to bind");
    }
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() does nothing until the accept loop runs, so a server stopped early would never end.
    while (!m_server.is_running()) {
        std::this_thread::yield();
    }
}

LoopbackServer::~LoopbackServer() {
    m_server.stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

std::string LoopbackServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

}  // namespace k3::test
