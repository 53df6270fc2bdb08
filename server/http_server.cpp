// One io_context run by one thread per core. Accepting, stopping and the drain after a stop run
// on the server's own strand; each connection runs on a strand of its own.
#include "server/http_server.h"

#include "server/connection_limiter.h"
#include "server/http_session.h"
#include "server/session_registry.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace k3 {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// After a stop, requests under way get this long to be answered; the service must be gone
// within two seconds.
constexpr auto kDrainTime = std::chrono::milliseconds(1500);
constexpr auto kDrainPoll = std::chrono::milliseconds(10);
// Out of files, accepting waits this long before it tries again instead of spinning.
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);

// IPv4 clients of an IPv6 socket count as their IPv4 address, as they do on an IPv4 socket.
std::string addressText(const asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
    }
    return address.to_string();
}

// SO_REUSEADDR only: a restart may take the port at once, but a second service on it is refused.
bool listenOn(tcp::acceptor& acceptor, const tcp::endpoint& endpoint) {
    error_code error;
    acceptor.open(endpoint.protocol(), error);
    if (error) {
        return false;
    }
    acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (error) {
        return false;
    }
    acceptor.bind(endpoint, error);
    if (error) {
        return false;
    }
    acceptor.listen(asio::socket_base::max_listen_connections, error);
    return !error;
}

bool isOutOfResources(const error_code& error) {
    return error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
           error == asio::error::no_memory || error.value() == ENFILE;
}

}  // namespace

class HttpServer::State {
public:
    explicit State(const TransportLimits& limits)
        : limits(limits), limiter(limits.maxConnections, limits.maxPerAddress) {}

    std::optional<int> bind(const std::string& host, int port);
    void accept();
    void onAccept(const error_code& error, tcp::socket socket);
    void admit(tcp::socket socket);
    void beginStop();
    void awaitDrain();

    const TransportLimits limits;
    // Declared before the io_context: sessions still queued in it give their slots back and
    // leave the registry when it is destroyed.
    ConnectionLimiter limiter;
    SessionRegistry sessions;
    std::atomic<bool> stopping = false;
    std::optional<SessionContext> context;
    asio::io_context io{static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))};
    asio::strand<asio::io_context::executor_type> strand{io.get_executor()};
    tcp::acceptor acceptor{strand};
    asio::steady_timer acceptRetry{strand};
    asio::steady_timer drain{strand};
    std::chrono::steady_clock::time_point drainDeadline;
};

std::optional<int> HttpServer::State::bind(const std::string& host, int port) {
    error_code error;
    tcp::resolver resolver(io);
    const auto endpoints = resolver.resolve(host, std::to_string(port),
                                            tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error) {
        return std::nullopt;
    }
    for (const auto& entry : endpoints) {
        if (listenOn(acceptor, entry.endpoint())) {
            return acceptor.local_endpoint(error).port();
        }
        acceptor.close(error);
    }
    return std::nullopt;
}

void HttpServer::State::accept() {
    if (stopping) {
        return;
    }
    acceptor.async_accept(asio::make_strand(io), [this](const error_code& error, tcp::socket socket) {
        onAccept(error, std::move(socket));
    });
}

void HttpServer::State::onAccept(const error_code& error, tcp::socket socket) {
    if (stopping || error == asio::error::operation_aborted) {
        return;
    }
    if (isOutOfResources(error)) {
        acceptRetry.expires_after(kAcceptRetry);
        acceptRetry.async_wait([this](const error_code& waited) {
            if (!waited) {
                accept();
            }
        });
        return;
    }
    if (!error) {
        admit(std::move(socket));
    }
    accept();
}

void HttpServer::State::admit(tcp::socket socket) {
    error_code error;
    const tcp::endpoint remote = socket.remote_endpoint(error);
    if (error) {
        return;
    }
    std::string address = addressText(remote.address());
    std::optional<ConnectionLimiter::Slot> slot = limiter.admit(address);
    if (!slot) {
        return;  // past a cap: the socket closes here, unread
    }
    // Header and body may leave in separate writes; without this each reply would wait for
    // the client's delayed acknowledgement.
    socket.set_option(tcp::no_delay(true), error);
    std::make_shared<HttpSession>(std::move(socket), std::move(address), std::move(*slot), *context)->start();
}

void HttpServer::State::beginStop() {
    if (stopping.exchange(true)) {
        return;
    }
    error_code ignored;
    acceptor.close(ignored);
    acceptRetry.cancel();
    sessions.forEach([](HttpSession& session) { session.closeIfIdle(); });
    drainDeadline = std::chrono::steady_clock::now() + kDrainTime;
    awaitDrain();
}

void HttpServer::State::awaitDrain() {
    if (sessions.size() == 0) {
        return;  // nothing left to do: run() ends by itself
    }
    if (std::chrono::steady_clock::now() >= drainDeadline) {
        io.stop();
        return;
    }
    drain.expires_after(kDrainPoll);
    drain.async_wait([this](const error_code&) { awaitDrain(); });
}

HttpServer::HttpServer(const TransportLimits& limits) : m_state(std::make_unique<State>(limits)) {}

HttpServer::~HttpServer() = default;

std::optional<int> HttpServer::bind(const std::string& host, int port) { return m_state->bind(host, port); }

void HttpServer::run(RequestHandler& handler) {
    m_state->context.emplace(SessionContext{m_state->limits, handler, m_state->sessions, m_state->stopping});
    asio::post(m_state->strand, [this] { m_state->accept(); });
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
        helpers.emplace_back([this] { m_state->io.run(); });
    }
    m_state->io.run();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

void HttpServer::stop() {
    asio::post(m_state->strand, [this] { m_state->beginStop(); });
}

}  // namespace k3
