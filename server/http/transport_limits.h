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
    // Open at once on the other, private addresses (the operator's), counted apart from the
    // public ones: a public cap filled by strangers never locks the operator out. No cap per
    // address there.
    size_t maxPrivateConnections = 64;
    // Event streams held at once, in all (past it: 503 with Retry-After) and per client (past
    // it: 429), the client being the one a trusted proxy names: a stream is held for hours, so
    // these keep a share of the connections for the short requests and for other clients.
    size_t maxStreams = 16000;
    size_t maxStreamsPerAddress = 32;
    // Load balancers in front of the public address (addresses as addressText writes them):
    // their connections carry many clients, so they have no per-address cap, and a request
    // through them comes from the client they name. The private addresses trust no proxy.
    std::set<std::string> trustedProxies;

    bool operator==(const TransportLimits&) const = default;
};

}  // namespace k3
