// A stream is held for hours by thousands of clients at once, so it costs no timer and, most of
// the time, no operation of the reactor: events are written at once on a non-blocking socket,
// and a client that stops taking them is found when the next bytes come.
#include "server/http/stream_session.h"

#include "platform/log.h"
#include "server/http/session_context.h"

#include <boost/asio/post.hpp>
#include <boost/beast/http/status.hpp>

namespace k3 {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::system::error_code;

// A subscriber with this many events not yet taken by its client is dropped: it can reconnect
// and catch up, while its queue would otherwise grow without bound.
constexpr size_t kMaxQueuedWrites = 8;
// The most a stream keeps in the kernel for a client that does not read (the kernel doubles it
// for its own bookkeeping): days of events and heartbeats, and not the megabytes the kernel
// would otherwise grow the buffer to for each of thousands of streams.
constexpr int kSendBuffer = 64 * 1024;

// The reply's head and body as the stream's first bytes; without a length, the body ends with
// the connection.
SharedBytes headOf(const HttpReply& reply, unsigned version) {
    std::string head = "HTTP/1." + std::to_string(version % 10) + " " + std::to_string(reply.status) + " " +
                       std::string(http::obsolete_reason(static_cast<http::status>(reply.status))) + "\r\n";
    if (!reply.contentType.empty()) {
        head += "Content-Type: " + reply.contentType + "\r\n";
    }
    for (const auto& [name, value] : reply.headers) {
        head += name + ": " + value + "\r\n";
    }
    head += "Connection: close\r\n\r\n" + reply.body;
    return std::make_shared<const std::string>(std::move(head));
}

}  // namespace

StreamSession::StreamSession(Socket socket, std::string clientAddress, ConnectionLimiter::Slot connection,
                             std::optional<ConnectionLimiter::Slot> streamSlot, SessionContext& context)
    : m_socket(std::move(socket)),
      m_clientAddress(std::move(clientAddress)),
      m_connection(std::move(connection)),
      m_streamSlot(std::move(streamSlot)),
      m_context(context) {}

StreamSession::~StreamSession() {
    if (m_stream) {
        m_stream->unsubscribe(this);
    }
    m_context.registry.remove(this);
}

void StreamSession::start(HttpReply reply, unsigned version) {
    // Registered before the stop flag is read: a stop either finds this session or is seen here.
    m_context.registry.add(shared_from_this());
    m_queue.push_back(headOf(reply, version));
    m_stream = std::move(reply.stream);
    error_code error;
    m_socket.non_blocking(true, error);  // writes never wait on the thread: see write()
    if (!error) {
        m_socket.set_option(asio::socket_base::send_buffer_size(kSendBuffer), error);
    }
    if (error) {
        close();
        return;
    }
    // Events published from here on queue behind the head.
    m_stream->subscribe(shared_from_this(), reply.lastEventId);
    write();
    watchEnd();
    if (m_context.stopping) {
        close();
    }
}

void StreamSession::closeIfIdle() {
    asio::post(m_socket.get_executor(), [self = shared_from_this()] { self->close(); });
}

void StreamSession::deliver(const SharedBytes& bytes) {
    asio::post(m_socket.get_executor(), [self = shared_from_this(), bytes] { self->queue(bytes); });
}

void StreamSession::queue(const SharedBytes& bytes) {
    if (m_closed) {
        return;
    }
    // A write that has waited too long is found when the next bytes come, at the latest with the
    // next heartbeat: no timer per write, which with thousands of streams would cost more than
    // the writes.
    const bool stuck =
        !m_queue.empty() && std::chrono::steady_clock::now() - m_writeBegan > m_context.limits.requestTimeout;
    if (stuck || m_queue.size() >= kMaxQueuedWrites) {
        logLine(LogLevel::Info, "an event stream client fell behind and was dropped: " + m_clientAddress);
        close();
        return;
    }
    m_queue.push_back(bytes);
    if (m_queue.size() == 1) {
        write();
    }
}

void StreamSession::write() {
    // An event is a few hundred bytes and the socket's buffer almost always has room: sent right
    // here it costs one send, with no operation of the reactor and no completion to run, which
    // with ten thousand streams is most of the time an event takes to reach them all.
    while (!m_queue.empty()) {
        const std::string& bytes = *m_queue.front();
        error_code error;
        m_frontSent += m_socket.write_some(asio::buffer(bytes) + m_frontSent, error);
        if (error == asio::error::would_block) {
            break;
        }
        if (error) {
            close();
            return;
        }
        if (m_frontSent < bytes.size()) {
            continue;
        }
        m_frontSent = 0;
        m_queue.pop_front();
    }
    if (!m_queue.empty()) {
        m_writeBegan = std::chrono::steady_clock::now();
        m_socket.async_wait(Socket::wait_write, [self = shared_from_this()](const error_code& error) {
            self->onWritable(error);
        });
    }
}

void StreamSession::onWritable(const error_code& error) {
    if (m_closed) {
        return;
    }
    if (error) {
        close();
        return;
    }
    write();
}

void StreamSession::watchEnd() {
    m_socket.async_read_some(asio::buffer(m_readBuffer),
                             [self = shared_from_this()](const error_code&, size_t) { self->close(); });
}

void StreamSession::close() {
    m_closed = true;
    if (m_stream) {
        m_stream->unsubscribe(this);
    }
    error_code ignored;
    m_socket.shutdown(Socket::shutdown_both, ignored);
    m_socket.close(ignored);
}

}  // namespace k3
