// A plain TCP connection to a service on loopback, for requests the HTTP clients will not send:
// half requests, oversized headers, pipelines, a chosen source address.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace k3::test {

// A client that takes the service's bytes slowly: set before it connects, so that the service
// sees a small window and small segments from the start. 0 leaves the system's choice.
struct ReceiveLimits {
    int receiveBuffer = 0;  // SO_RCVBUF
    int maxSegment = 0;     // TCP_MAXSEG
};

class RawConnection {
public:
    // Connects to 127.0.0.1:port from the loopback address from; connected() tells whether it did.
    explicit RawConnection(int port, const std::string& from = "127.0.0.1");
    RawConnection(int port, ReceiveLimits limits);
    ~RawConnection();
    RawConnection(RawConnection&& other) noexcept;
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    RawConnection& operator=(RawConnection&&) = delete;

    bool connected() const { return m_fd >= 0; }
    bool send(std::string_view bytes);
    // What arrives until the service closes the connection (closed() then holds) or the wait is
    // over.
    std::string readUntilClosed(std::chrono::milliseconds wait);
    // What arrives until it holds needle, the connection closes or the wait is over.
    std::string readUntil(std::string_view needle, std::chrono::milliseconds wait);
    bool closed() const { return m_closed; }

private:
    void connectTo(int port, const std::string& from, ReceiveLimits limits);

    int m_fd = -1;
    bool m_closed = false;
};

// "GET path" as one request that asks the service to close the connection after its reply.
std::string getRequest(std::string_view path);

// A GET of path on a new connection: the whole reply, empty when none came within wait.
std::string fetch(int port, std::string_view path, std::chrono::milliseconds wait,
                  const std::string& from = "127.0.0.1");

}  // namespace k3::test
