// What one connection may take of the service: time, bytes and a share of the open connections.
#pragma once

#include <chrono>
#include <cstddef>
#include <set>
#include <string>

namespace k3 {

// Larger request bodies are refused unless the service is told otherwise.
inline constexpr size_t kDefaultMaxBody = 64 * 1024;

struct TransportLimits {
    // A request's header and body must have come in this long after its first byte (408), and
    // a reply must have left within it.
    std::chrono::seconds requestTimeout{10};
    // A keep-alive connection without a new request is closed after this long.
    std::chrono::seconds idleTimeout{30};
    // The header after the request line, up to its blank line (the request line on its own is
    // held to the same size); larger: 431.
    size_t maxHeaderBytes = 8 * 1024;
    size_t maxBodyBytes = kDefaultMaxBody;  // larger: 413, refused before it is read
    size_t maxConnections = 20000;          // open at once, in all
    size_t maxPerAddress = 1024;            // open at once from one client address; 0: no cap
    // Load balancers in front of the service (addresses as addressText writes them): their
    // connections carry many clients, so they have no per-address cap, and a request through
    // them comes from the client they name.
    std::set<std::string> trustedProxies;

    bool operator==(const TransportLimits&) const = default;
};

}  // namespace k3
