// A request's time runs from its first byte, so a connection may wait idle for its next request
// far longer than a started request may take. A timed-out read is cancelled and, while the reply
// can still be sent, answered with 408; a reply the client does not take in time ends the
// connection.
#include "server/http/http_session.h"

#include "platform/log.h"
#include "server/http/reply_headers.h"
#include "server/http/session_registry.h"
#include "server/http/stream_session.h"
#include "server/metrics/service_metrics.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>

namespace k3 {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::system::error_code;

// A buffer grown by a large request is given back before the connection waits again.
constexpr size_t kKeptBufferBytes = 16 * 1024;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

// What work gives, or nothing when it threw: one failed request must not end the thread that
// serves everyone else, and its failure is logged rather than lost.
template <typename Work>
auto guarded(std::string_view what, Work&& work) -> std::optional<decltype(work())> {
    try {
        return work();
    } catch (const std::exception& error) {
        logLine(LogLevel::Error, std::string(what) + ": " + error.what());
    } catch (...) {
        logLine(LogLevel::Error, what);
    }
    return std::nullopt;
}

bool expectsContinue(const RequestParser& parser) {
    return boost::beast::iequals(parser.get()[http::field::expect], "100-continue");
}

}  // namespace

HttpSession::HttpSession(Socket socket, std::string clientAddress, ConnectionLimiter::Slot slot,
                         SessionContext& context)
    : m_socket(std::move(socket)),
      m_deadline(m_socket.get_executor()),
      m_delay(m_socket.get_executor()),
      m_clientAddress(std::move(clientAddress)),
      m_slot(std::move(slot)),
      m_context(context) {
    // A read into a full buffer fails with buffer_overflow, which refuses the request with 431.
    m_buffer.max_size(maxUnparsedBytes(context.limits));
}

HttpSession::~HttpSession() { m_context.registry.remove(this); }

void HttpSession::start() {
    m_context.registry.add(shared_from_this());
    asio::dispatch(m_socket.get_executor(), [self = shared_from_this()] { self->awaitRequest(); });
}

void HttpSession::closeIfIdle() {
    asio::post(m_socket.get_executor(), [self = shared_from_this()] {
        if (self->m_phase == Phase::Idle) {
            self->close();
        }
    });
}

void HttpSession::awaitRequest() {
    m_phase = Phase::Idle;
    if (m_context.stopping) {
        close();
        return;
    }
    if (m_buffer.size() > 0) {  // the next of pipelined requests
        readHeader();
        return;
    }
    if (m_buffer.capacity() > kKeptBufferBytes) {
        m_buffer.shrink_to_fit();
    }
    armDeadline(m_context.limits.idleTimeout);
    m_socket.async_read_some(m_buffer.prepare(kFirstReadBytes),
                             [self = shared_from_this()](const error_code& error, size_t bytes) {
                                 self->onFirstBytes(error, bytes);
                             });
}

void HttpSession::onFirstBytes(const error_code& error, size_t bytes) {
    if (error) {  // closed by the client, idle too long, or a stop
        close();
        return;
    }
    m_buffer.commit(bytes);
    readHeader();
}

void HttpSession::readHeader() {
    m_phase = Phase::Request;
    armDeadline(m_context.limits.requestTimeout);
    m_parser.emplace();
    applyLimits(*m_parser, m_context.limits);
    http::async_read_header(
        m_socket, m_buffer, *m_parser,
        [self = shared_from_this()](const error_code& error, size_t) { self->onHeader(error); });
}

void HttpSession::onHeader(const error_code& error) {
    if (error) {
        onReadError(error);
        return;
    }
    if (const std::optional<int> refused = headerRefusal(m_parser->get())) {
        refuse(*refused);
        return;
    }
    if (m_parser->is_done()) {
        answer();
        return;
    }
    if (!expectsContinue(*m_parser)) {
        readBody();
        return;
    }
    asio::async_write(m_socket, asio::buffer(kContinue.data(), kContinue.size()),
                      [self = shared_from_this()](const error_code& written, size_t) {
                          if (written) {
                              self->close();
                          } else {
                              self->readBody();
                          }
                      });
}

void HttpSession::readBody() {
    http::async_read(m_socket, m_buffer, *m_parser,
                     [self = shared_from_this()](const error_code& error, size_t) { self->onBody(error); });
}

void HttpSession::onBody(const error_code& error) {
    if (error) {
        onReadError(error);
    } else {
        answer();
    }
}

void HttpSession::onReadError(const error_code& error) {
    if (m_timedOut) {
        refuse(408);
        return;
    }
    if (const std::optional<int> status = refusalStatus(error)) {
        refuse(*status);
        return;
    }
    close();
}

void HttpSession::answer() {
    m_requestRead = std::chrono::steady_clock::now();
    http::request<http::string_body> message = m_parser->release();
    m_parser.reset();
    m_version = message.version();
    m_keepAlive = message.keep_alive() && !m_context.stopping;
    m_headOnly = message.method() == http::verb::head;
    std::optional<HttpRequest> request =
        toHttpRequest(std::move(message), m_clientAddress, m_context.limits.trustedProxies);
    if (!request) {
        refuse(400);
        return;
    }
    m_requestClient = request->clientAddress;
    std::optional<HttpAnswer> answered =
        guarded("a request failed", [&] { return m_context.handler.answer(std::move(*request)); });
    if (!answered) {
        refuse(500);
        return;
    }
    if (answered->reply) {
        send(std::move(*answered->reply));
        return;
    }
    m_phase = Phase::Reply;
    asio::post(m_context.workers, [self = shared_from_this(), work = std::move(answered->later)] {
        std::optional<HttpReply> reply = guarded("a request failed on a worker", work);
        asio::post(self->m_socket.get_executor(), [self, reply = std::move(reply)]() mutable {
            if (reply) {
                self->send(std::move(*reply));
            } else {
                self->refuse(500);
            }
        });
    });
}

void HttpSession::refuse(int status) {
    if (m_phase != Phase::Reply) m_requestRead = std::chrono::steady_clock::now();
    // What is left of the request is not read, so the connection cannot carry another one.
    m_keepAlive = false;
    m_headOnly = false;
    std::string_view target;  // known once the request line is read
    if (m_parser) {
        target = {m_parser->get().target().data(), m_parser->get().target().size()};
    }
    HttpReply reply = m_context.handler.refusal(status, target);
    reply.route = RouteLabel::Refused;
    send(std::move(reply));
}

void HttpSession::count(const HttpReply& reply) const {
    const auto took = std::chrono::steady_clock::now() - m_requestRead;
    RequestFigures& figures = m_context.figures;
    figures.answered(reply.route, reply.status, took);
    if (reply.route == RouteLabel::Protocol) figures.called(reply.call, took);
}

void HttpSession::send(HttpReply reply) {
    if (reply.stream && !m_headOnly) {
        if (std::optional<HttpReply> refused = admitStream()) {
            reply = std::move(*refused);
        }
    }
    count(reply);
    addReplySafetyHeaders(reply);
    if (reply.stream && m_headOnly) {
        reply.stream.reset();  // the head alone, which a stream's length cannot be given in
        m_keepAlive = false;
    }
    if (reply.stream) {
        handOverStream(std::move(reply));
        return;
    }
    m_phase = Phase::Reply;
    m_response = {};
    m_response.version(m_version);
    m_response.result(static_cast<unsigned>(reply.status));
    if (!reply.contentType.empty()) {
        m_response.set(http::field::content_type, reply.contentType);
    }
    for (const auto& [name, value] : reply.headers) {
        m_response.set(name, value);
    }
    m_response.keep_alive(m_keepAlive);
    m_body = reply.sharedBody ? std::move(reply.sharedBody)
                              : std::make_shared<const std::string>(std::move(reply.body));
    m_response.body() = {m_body->data(), m_body->size()};
    m_response.prepare_payload();
    if (m_headOnly) {
        m_response.body() = {};  // the length stays that of the GET reply
    }
    if (reply.delay.count() <= 0) {
        writeReply();
        return;
    }
    m_deadline.cancel();
    m_delay.expires_after(reply.delay);
    m_delay.async_wait([self = shared_from_this()](const error_code& error) {
        if (error) {
            self->close();
        } else {
            self->writeReply();
        }
    });
}

void HttpSession::writeReply() {
    armDeadline(m_context.limits.requestTimeout);
    http::async_write(m_socket, m_response, [self = shared_from_this()](const error_code& error, size_t) {
        self->onWritten(error);
    });
}

void HttpSession::onWritten(const error_code& error) {
    if (error || !m_keepAlive || m_timedOut) {
        close();
        return;
    }
    awaitRequest();
}

std::optional<HttpReply> HttpSession::admitStream() {
    if (m_context.streams == nullptr) {
        return std::nullopt;
    }
    ConnectionCap full = ConnectionCap::Total;
    if (std::optional<ConnectionLimiter::Slot> slot = m_context.streams->admit(m_requestClient, &full)) {
        m_streamSlot.emplace(std::move(*slot));
        return std::nullopt;
    }
    // The client's own streams go first; a full service is asked again a little later, spread
    // out by the clients' own back-off.
    HttpReply refused = full == ConnectionCap::Address
                            ? HttpReply::text(429, "too many event streams from this address\n")
                            : HttpReply::text(503, "too many event streams; try again shortly\n");
    refused.headers.emplace_back("Retry-After", full == ConnectionCap::Address ? "60" : "10");
    refused.route = RouteLabel::Events;
    return refused;
}

void HttpSession::handOverStream(HttpReply reply) {
    m_deadline.cancel();
    std::make_shared<StreamSession>(std::move(m_socket), m_clientAddress, std::move(m_slot),
                                    std::move(m_streamSlot), m_context)
        ->start(std::move(reply), m_version);
}

void HttpSession::armDeadline(std::chrono::steady_clock::duration timeout) {
    m_deadline.expires_after(timeout);
    m_deadline.async_wait([self = shared_from_this()](const error_code& error) {
        if (!error) {
            self->onDeadline();
        }
    });
}

void HttpSession::onDeadline() {
    // A wait that ended just as the deadline was moved is not a time-out.
    if (m_deadline.expiry() > asio::steady_timer::clock_type::now()) {
        return;
    }
    m_timedOut = true;
    if (m_phase == Phase::Reply) {
        close();  // the client does not take its reply
        return;
    }
    error_code ignored;
    m_socket.cancel(ignored);
}

void HttpSession::close() {
    error_code ignored;
    m_deadline.cancel();
    m_delay.cancel();
    m_socket.shutdown(Socket::shutdown_both, ignored);
    m_socket.close(ignored);
}

}  // namespace k3
