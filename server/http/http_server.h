// The service's HTTP transport: event-driven on Boost.Asio, one thread per core, so an open
// connection costs no thread and slow or idle clients cannot hold up the others.
#pragma once

#include "server/http/transport_limits.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace k3 {

class RequestHandler;
class ServiceMetrics;

// An address served, or why it cannot be.
struct BoundPort {
    std::optional<int> port;  // a free one when port 0 was asked for
    std::string failure;      // the system's reason when there is no port
};

class HttpServer {
public:
    // metrics counts the connections and the requests answered.
    HttpServer(const TransportLimits& limits, ServiceMetrics& metrics);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // The port bound, or the reason the address cannot be used; an address another socket
    // listens on is refused.
    BoundPort bind(const std::string& host, int port);
    // Another address, whose requests its own handler answers (the operator's endpoints on a
    // private address); after bind() and before run(). Its connections count against a cap of
    // their own (maxPrivateConnections), never the public one, and no proxy is trusted there: a
    // request comes from the connection's address.
    BoundPort bindOther(const std::string& host, int port, RequestHandler& handler);
    // Serves the bound addresses until stop(); handler answers every request to the first one,
    // from several threads at once. Once the connections are gone, abandonWork is called before
    // run() waits for the requests still with its workers: it makes work that could wait without
    // end (on a stalled database) give up, so that a stop ends.
    void run(RequestHandler& handler, const std::function<void()>& abandonWork);
    // From any thread, also before run(): no new connections, the idle ones closed, the
    // requests under way answered (for at most a short while), then run() returns.
    void stop();

private:
    class State;
    std::unique_ptr<State> m_state;
};

}  // namespace k3
