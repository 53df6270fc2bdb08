// One io_context per core, each run by its own thread; accepted connections are dealt to them in
// turn, so a connection's handlers all run on one thread and need no locks. Accepting, stopping
// and the drain after a stop run on the first one.
#include "server/http/http_server.h"

#include "platform/log.h"
#include "server/http/client_address.h"
#include "server/http/connection_limiter.h"
#include "server/http/http_session.h"
#include "server/http/session_registry.h"
#include "server/metrics/service_metrics.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <algorithm>
#include <atomic>
#include <deque>
#include <stdexcept>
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
// Most connections taken at once after an accepted one.
constexpr size_t kAcceptBatch = 64;
// Threads for the requests that may wait on the store; they mostly wait, so more than the cores.
constexpr size_t kStoreWorkers = 4;

// SO_REUSEADDR only: a restart may take the port at once, but a second service on it is refused.
// The error of the step that failed, none when the acceptor listens.
error_code listenOn(tcp::acceptor& acceptor, const tcp::endpoint& endpoint) {
    error_code error;
    acceptor.open(endpoint.protocol(), error);
    if (error) {
        return error;
    }
    acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (error) {
        return error;
    }
    acceptor.bind(endpoint, error);
    if (error) {
        return error;
    }
    acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error) {
        return error;
    }
    // Lets the connections waiting after an accepted one be taken without blocking.
    acceptor.non_blocking(true, error);
    return error;
}

std::vector<std::unique_ptr<asio::io_context>> oneContextPerCore() {
    std::vector<std::unique_ptr<asio::io_context>> contexts(
        std::max(1u, std::thread::hardware_concurrency()));
    for (auto& context : contexts) {
        context = std::make_unique<asio::io_context>(1);
    }
    return contexts;
}

std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guardsOf(
    const std::vector<std::unique_ptr<asio::io_context>>& contexts) {
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    for (const auto& context : contexts) {
        guards.push_back(asio::make_work_guard(*context));
    }
    return guards;
}

// What a private address's connections may take: the same times and sizes, a cap of their own,
// and no proxy whose word on the client is taken.
TransportLimits privateLimitsOf(const TransportLimits& limits) {
    TransportLimits own = limits;
    own.maxConnections = limits.maxPrivateConnections;
    own.maxPerAddress = 0;
    own.trustedProxies.clear();
    return own;
}

bool isOutOfResources(const error_code& error) {
    return error == asio::error::no_descriptors || error == asio::error::no_buffer_space ||
           error == asio::error::no_memory || error.value() == ENFILE;
}

}  // namespace

class HttpServer::State {
public:
    State(const TransportLimits& transportLimits, ServiceMetrics& serviceMetrics)
        : limits(transportLimits),
          privateLimits(privateLimitsOf(transportLimits)),
          metrics(serviceMetrics),
          limiter(transportLimits.maxConnections, transportLimits.maxPerAddress, transportLimits.trustedProxies,
                  &serviceMetrics),
          privateLimiter(transportLimits.maxPrivateConnections, 0, {}, &serviceMetrics),
          streams(transportLimits.maxStreams, transportLimits.maxStreamsPerAddress) {}

    // One address served, with the handler of its requests (set by run() for the first) and the
    // cap its connections count against.
    struct Listener {
        Listener(asio::io_context& io, ConnectionLimiter& capped)
            : acceptor(io), retry(io), limiter(capped) {}
        tcp::acceptor acceptor;
        asio::steady_timer retry;
        ConnectionLimiter& limiter;
        SessionContext* context = nullptr;  // in sessionContexts
    };

    BoundPort bind(const std::string& host, int port, ConnectionLimiter& capped);
    void setHandler(Listener& listener, RequestHandler& handler, const TransportLimits& within,
                    ConnectionLimiter* streamCap);
    void accept(Listener& listener);
    void onAccept(Listener& listener, const error_code& error, tcp::socket socket);
    void admitWaiting(Listener& listener);
    asio::io_context& nextDealt();
    void admit(Listener& listener, tcp::socket socket);
    void beginStop();
    void awaitDrain();

    void finish();

    const TransportLimits limits;
    const TransportLimits privateLimits;
    ServiceMetrics& metrics;
    // Declared before the io_contexts: sessions still queued in them give their slots back and
    // leave the registry when they are destroyed.
    ConnectionLimiter limiter;
    ConnectionLimiter privateLimiter;
    ConnectionLimiter streams;
    SessionRegistry sessions;
    // What the sessions of each listener share; a deque, so that each stays where it is made.
    std::deque<SessionContext> sessionContexts;
    std::atomic<bool> stopping = false;
    std::vector<std::unique_ptr<asio::io_context>> contexts = oneContextPerCore();
    // Declared after the io_contexts, so destroyed before them: the jobs still queued hold
    // sessions whose sockets and timers belong to those contexts.
    asio::thread_pool workers{kStoreWorkers};
    // Keeps the io_contexts running while they wait for their first connections.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning = guardsOf(contexts);
    size_t nextContext = 0;
    asio::io_context& first = *contexts.front();
    std::vector<std::unique_ptr<Listener>> listeners;
    asio::steady_timer drain{first};
    std::chrono::steady_clock::time_point drainDeadline;
};

// With several addresses for host, the first that can be used; when none can, the reason the
// last one gave.
BoundPort HttpServer::State::bind(const std::string& host, int port, ConnectionLimiter& capped) {
    error_code error;
    tcp::resolver resolver(first);
    const auto endpoints = resolver.resolve(host, std::to_string(port),
                                            tcp::resolver::passive | tcp::resolver::numeric_service, error);
    if (error) {
        return {std::nullopt, error.message()};
    }
    auto listener = std::make_unique<Listener>(first, capped);
    for (const auto& entry : endpoints) {
        error = listenOn(listener->acceptor, entry.endpoint());
        if (!error) {
            const int bound = listener->acceptor.local_endpoint(error).port();
            listeners.push_back(std::move(listener));
            return {bound, {}};
        }
        error_code ignored;
        listener->acceptor.close(ignored);
    }
    return {std::nullopt, error ? error.message() : "the host names no address"};
}

void HttpServer::State::setHandler(Listener& listener, RequestHandler& handler, const TransportLimits& within,
                                   ConnectionLimiter* streamCap) {
    listener.context = &sessionContexts.emplace_back(
        SessionContext{within, handler, sessions, workers, stopping, streamCap, metrics.requests()});
}

void HttpServer::State::accept(Listener& listener) {
    if (stopping) {
        return;
    }
    listener.acceptor.async_accept(nextDealt(), [this, &listener](const error_code& error, tcp::socket socket) {
        onAccept(listener, error, std::move(socket));
    });
}

asio::io_context& HttpServer::State::nextDealt() {
    asio::io_context& dealt = *contexts[nextContext];
    nextContext = (nextContext + 1) % contexts.size();
    return dealt;
}

// A crowd of new connections (every window after a restart) is taken in batches, not one for
// each turn of an event loop that the open connections keep busy.
void HttpServer::State::admitWaiting(Listener& listener) {
    for (size_t taken = 0; taken < kAcceptBatch && !stopping; ++taken) {
        error_code error;
        tcp::socket socket = listener.acceptor.accept(nextDealt(), error);
        if (error) {
            return;  // none waiting; a failure shows again at the next accept
        }
        admit(listener, std::move(socket));
    }
}

void HttpServer::State::onAccept(Listener& listener, const error_code& error, tcp::socket socket) {
    if (stopping || error == asio::error::operation_aborted) {
        return;
    }
    if (isOutOfResources(error)) {
        logLine(LogLevel::Warning, "cannot accept a connection (" + error.message() + "); trying again shortly");
        listener.retry.expires_after(kAcceptRetry);
        listener.retry.async_wait([this, &listener](const error_code& waited) {
            if (!waited) {
                accept(listener);
            }
        });
        return;
    }
    if (error) {
        // A connection that ended before it was taken (ECONNABORTED) and the like: the next
        // one is taken as usual.
        logLine(LogLevel::Info, "a connection was not accepted: " + error.message());
    } else {
        admit(listener, std::move(socket));
        admitWaiting(listener);
    }
    accept(listener);
}

void HttpServer::State::admit(Listener& listener, tcp::socket socket) {
    error_code error;
    const tcp::endpoint remote = socket.remote_endpoint(error);
    if (error) {
        return;
    }
    std::string address = addressText(remote.address());
    std::optional<ConnectionLimiter::Slot> slot = listener.limiter.admit(address);
    if (!slot) {
        return;  // past a cap: the socket closes here, unread
    }
    // Header and body may leave in separate writes; without this each reply would wait for
    // the client's delayed acknowledgement.
    socket.set_option(tcp::no_delay(true), error);
    std::make_shared<HttpSession>(std::move(socket), std::move(address), std::move(*slot), *listener.context)
        ->start();
}

void HttpServer::State::beginStop() {
    if (stopping.exchange(true)) {
        return;
    }
    for (const auto& listener : listeners) {
        error_code ignored;
        listener->acceptor.close(ignored);
        listener->retry.cancel();
    }
    sessions.forEach([](RegisteredSession& session) { session.closeIfIdle(); });
    drainDeadline = std::chrono::steady_clock::now() + kDrainTime;
    awaitDrain();
}

void HttpServer::State::awaitDrain() {
    if (sessions.size() == 0) {
        finish();
        return;
    }
    if (std::chrono::steady_clock::now() >= drainDeadline) {
        finish();
        for (const auto& io : contexts) {
            io->stop();
        }
        return;
    }
    drain.expires_after(kDrainPoll);
    drain.async_wait([this](const error_code&) { awaitDrain(); });
}

// Without work left the io_contexts' threads end, and with them run().
void HttpServer::State::finish() {
    for (auto& guard : keepRunning) {
        guard.reset();
    }
}

HttpServer::HttpServer(const TransportLimits& limits, ServiceMetrics& metrics)
    : m_state(std::make_unique<State>(limits, metrics)) {}

HttpServer::~HttpServer() = default;

BoundPort HttpServer::bind(const std::string& host, int port) {
    if (!m_state->listeners.empty()) {
        throw std::logic_error("HttpServer::bind: the first address is bound once; others go through bindOther");
    }
    return m_state->bind(host, port, m_state->limiter);
}

BoundPort HttpServer::bindOther(const std::string& host, int port, RequestHandler& handler) {
    if (m_state->listeners.empty()) {
        throw std::logic_error("HttpServer::bindOther: bind the first address before the others");
    }
    BoundPort bound = m_state->bind(host, port, m_state->privateLimiter);
    if (bound.port) {
        m_state->setHandler(*m_state->listeners.back(), handler, m_state->privateLimits, nullptr);
    }
    return bound;
}

void HttpServer::run(RequestHandler& handler, const std::function<void()>& abandonWork) {
    if (m_state->listeners.empty()) {
        throw std::logic_error("HttpServer::run: no address is bound");
    }
    m_state->setHandler(*m_state->listeners.front(), handler, m_state->limits, &m_state->streams);
    for (const auto& listener : m_state->listeners) {
        asio::post(m_state->first, [this, &listener = *listener] { m_state->accept(listener); });
    }
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < m_state->contexts.size(); ++i) {
        helpers.emplace_back([this, i] { m_state->contexts[i]->run(); });
    }
    m_state->first.run();
    for (std::thread& helper : helpers) {
        helper.join();
    }
    // A request still with a worker after the drain may not outlive the handler it calls: the
    // queued ones are dropped unrun, the running ones told to give up and waited for.
    m_state->workers.stop();
    if (abandonWork) {
        abandonWork();
    }
    m_state->workers.join();
}

void HttpServer::stop() {
    asio::post(m_state->first, [this] { m_state->beginStop(); });
}

}  // namespace k3
