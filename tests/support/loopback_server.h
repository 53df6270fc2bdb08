// The one HTTP server the tests run on 127.0.0.1: an ephemeral port, its routes added before
// start(), serving in its own thread until the object goes, when it is stopped and joined.
#pragma once

#include <httplib.h>

#include <string>
#include <string_view>
#include <thread>

namespace k3::test {

class LoopbackServer {
public:
    LoopbackServer() = default;
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Routes, a logger and settings go here before start().
    httplib::Server& routes() { return m_server; }
    // Binds a free port and returns once the server accepts connections; throws when no port
    // can be bound.
    void start();

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" followed by path.
    std::string url(std::string_view path = "/") const;

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

}  // namespace k3::test
