// A connection that carries an event stream: the request session hands it over once the stream's
// reply is decided, and from then on it writes the head and the events until the client goes,
// falls behind or the service stops. Everything it does runs on the one thread of its io_context.
#pragma once

#include "server/http/connection_limiter.h"
#include "server/http/event_stream.h"
#include "server/http/http_exchange.h"
#include "server/http/session_registry.h"

#include <boost/asio/ip/tcp.hpp>

#include <array>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace k3 {

struct SessionContext;

class StreamSession : public std::enable_shared_from_this<StreamSession>,
                      public RegisteredSession,
                      public StreamSubscriber {
public:
    using Socket = boost::asio::ip::tcp::socket;

    // Holds the connection's place among the open ones (connection) and, where streams are
    // capped, among the streams (streamSlot) for as long as the stream lasts.
    StreamSession(Socket socket, std::string clientAddress, ConnectionLimiter::Slot connection,
                  std::optional<ConnectionLimiter::Slot> streamSlot, SessionContext& context);
    ~StreamSession() override;
    StreamSession(const StreamSession&) = delete;
    StreamSession& operator=(const StreamSession&) = delete;

    // Writes reply's head and body (its length left open: the stream ends with the connection)
    // for a request of HTTP/1.<version % 10>, then the events of reply.stream.
    void start(HttpReply reply, unsigned version);
    // For a stop: a stream has no request under way, so it is always closed.
    void closeIfIdle() override;
    // An event of the stream, written after those before it.
    void deliver(const SharedBytes& bytes) override;

private:
    void queue(const SharedBytes& bytes);
    // Writes what the socket takes now; waits for it to take more only when it is full.
    void write();
    void onWritable(const boost::system::error_code& error);
    // A stream reads nothing, but notices when the client goes; a client that sends anything is
    // closed, since nothing it could send means anything here.
    void watchEnd();
    void close();

    Socket m_socket;
    const std::string m_clientAddress;
    const ConnectionLimiter::Slot m_connection;
    const std::optional<ConnectionLimiter::Slot> m_streamSlot;
    SessionContext& m_context;
    std::shared_ptr<EventStream> m_stream;
    std::deque<SharedBytes> m_queue;  // the front one is being written
    size_t m_frontSent = 0;           // of the front one
    std::chrono::steady_clock::time_point m_writeBegan;
    std::array<char, 64> m_readBuffer{};  // for the one read that ends the stream
    bool m_closed = false;
};

}  // namespace k3
