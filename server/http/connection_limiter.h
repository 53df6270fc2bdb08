// Counts the open connections, in all and per client address, and refuses one past either cap,
// so that one address cannot take the service's connections from the others. An IPv6 client
// counts by its /64, which one subscriber holds whole.
#pragma once

#include "server/metrics/service_metrics.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace k3 {

class ConnectionLimiter {
public:
    // A connection's place among the open ones, given back when the slot goes.
    class Slot {
    public:
        Slot(Slot&& other) noexcept;
        Slot& operator=(Slot&&) = delete;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot();

    private:
        friend class ConnectionLimiter;
        Slot(ConnectionLimiter& limiter, std::string address);

        ConnectionLimiter* m_limiter;
        std::string m_address;
    };

    // maxPerAddress 0: no cap per address; uncapped: addresses that have none. The cap stays
    // well above one player's needs, since carrier NAT puts many players behind one address.
    // metrics, when given, counts what it admits and refuses: given where it holds the service's
    // connections, not for the event streams, which hold a share of those.
    ConnectionLimiter(size_t maxConnections, size_t maxPerAddress, std::set<std::string> uncapped = {},
                      ServiceMetrics* metrics = nullptr);

    // A slot for one more from address (as client_address.h writes it); nullopt when a cap is
    // reached, and then refusedBy, when given, says which.
    std::optional<Slot> admit(const std::string& address, ConnectionCap* refusedBy = nullptr);
    size_t open() const;

private:
    void release(const std::string& address);

    const size_t m_maxConnections;
    const size_t m_maxPerAddress;
    const std::set<std::string> m_uncapped;
    ServiceMetrics* const m_metrics;
    mutable std::mutex m_mutex;
    size_t m_open = 0;
    // By connectionGroup (an uncapped address by itself); only groups with connections.
    std::unordered_map<std::string, size_t> m_perAddress;
};

}  // namespace k3
