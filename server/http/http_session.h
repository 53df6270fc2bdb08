// One client connection of the HTTP server: reads its requests one after another (pipelined
// ones too), lets the handler answer them and writes the replies, within the time and size
// limits. Everything a session does runs on the one thread of its io_context.
#pragma once

#include "server/http/connection_limiter.h"
#include "server/http/http_exchange.h"
#include "server/http/http_request_parsing.h"
#include "server/http/transport_limits.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace k3 {

class SessionRegistry;

// What the sessions of one server share.
struct SessionContext {
    const TransportLimits& limits;
    RequestHandler& handler;
    SessionRegistry& registry;
    boost::asio::thread_pool& workers;  // for requests that may wait on the disk
    const std::atomic<bool>& stopping;
    ConnectionLimiter* streams;  // the cap on event streams; none where no stream is served
};

class HttpSession : public std::enable_shared_from_this<HttpSession>, public StreamSubscriber {
public:
    using Socket = boost::asio::ip::tcp::socket;

    HttpSession(Socket socket, std::string clientAddress, ConnectionLimiter::Slot slot,
                SessionContext& context);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void start();
    // For a stop: a connection between requests or holding an event stream is closed; one with
    // a request goes on to reply.
    void closeIfIdle();
    // An event of the stream this connection holds, written after those before it.
    void deliver(const SharedBytes& bytes) override;

private:
    enum class Phase { Idle, Request, Reply, Stream };

    void awaitRequest();
    void onFirstBytes(const boost::system::error_code& error, size_t bytes);
    void readHeader();
    void onHeader(const boost::system::error_code& error);
    void readBody();
    void onBody(const boost::system::error_code& error);
    void onReadError(const boost::system::error_code& error);
    void answer();
    void refuse(int status);
    void send(HttpReply reply);
    void writeReply();
    // The reply that refuses a stream past its cap, or nullopt when the stream's slot is taken.
    std::optional<HttpReply> admitStream();
    void openStream(HttpReply reply);
    void queueStreamBytes(const SharedBytes& bytes);
    // Writes what the socket takes now; waits for it to take more only when it is full.
    void writeStream();
    void onStreamWritable(const boost::system::error_code& error);
    // A held stream reads nothing, but notices when the client goes; a client that sends
    // anything is closed, since nothing it could send means anything here.
    void watchStreamEnd();
    void onWritten(const boost::system::error_code& error);
    void armDeadline(std::chrono::steady_clock::duration timeout);
    // Counts the reply for the operators' figures.
    void count(const HttpReply& reply) const;
    void onDeadline();
    void close();

    Socket m_socket;
    boost::asio::steady_timer m_deadline;
    boost::asio::steady_timer m_delay;
    boost::beast::flat_buffer m_buffer;
    std::optional<RequestParser> m_parser;
    // The reply being sent is written from m_body in place: a shared body is never copied.
    std::shared_ptr<const std::string> m_body;
    boost::beast::http::response<boost::beast::http::span_body<const char>> m_response;
    const std::string m_clientAddress;
    const ConnectionLimiter::Slot m_slot;
    SessionContext& m_context;
    std::string m_requestClient;  // of the request being answered, as a trusted proxy names it
    std::shared_ptr<EventStream> m_stream;
    std::optional<ConnectionLimiter::Slot> m_streamSlot;
    std::deque<SharedBytes> m_streamQueue;  // the front one is being written
    size_t m_streamFrontSent = 0;           // of the front one
    std::chrono::steady_clock::time_point m_streamWriteBegan;
    Phase m_phase = Phase::Idle;
    bool m_closed = false;
    bool m_timedOut = false;
    bool m_keepAlive = true;
    bool m_headOnly = false;
    unsigned m_version = 11;
    // When the request being answered was read whole (or refused), for its duration.
    std::chrono::steady_clock::time_point m_requestRead;
};

}  // namespace k3
