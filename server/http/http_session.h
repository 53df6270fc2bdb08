// One client connection of the HTTP server: reads its requests one after another (pipelined
// ones too), lets the handler answer them and writes the replies, within the time and size
// limits; a reply that opens an event stream hands the connection to a StreamSession.
// Everything a session does runs on the one thread of its io_context.
#pragma once

#include "server/http/connection_limiter.h"
#include "server/http/http_exchange.h"
#include "server/http/http_request_parsing.h"
#include "server/http/session_context.h"
#include "server/http/session_registry.h"
#include "server/http/transport_limits.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace k3 {

class HttpSession : public std::enable_shared_from_this<HttpSession>, public RegisteredSession {
public:
    using Socket = boost::asio::ip::tcp::socket;

    HttpSession(Socket socket, std::string clientAddress, ConnectionLimiter::Slot slot,
                SessionContext& context);
    ~HttpSession() override;
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    void start();
    // For a stop: a connection between requests is closed; one with a request goes on to reply.
    void closeIfIdle() override;

private:
    enum class Phase { Idle, Request, Reply };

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
    // The connection, with its slots, goes on as a StreamSession that writes the reply's stream.
    void handOverStream(HttpReply reply);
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
    ConnectionLimiter::Slot m_slot;  // handed over with the connection to a stream
    SessionContext& m_context;
    std::string m_requestClient;  // of the request being answered, as a trusted proxy names it
    std::optional<ConnectionLimiter::Slot> m_streamSlot;
    Phase m_phase = Phase::Idle;
    bool m_timedOut = false;
    bool m_keepAlive = true;
    bool m_headOnly = false;
    unsigned m_version = 11;
    // When the request being answered was read whole (or refused), for its duration.
    std::chrono::steady_clock::time_point m_requestRead;
};

}  // namespace k3
