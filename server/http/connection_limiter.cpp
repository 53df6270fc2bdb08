// One mutex: admitting and releasing are a few map operations per connection, not per request;
// the address is read into its group outside it.
#include "server/http/connection_limiter.h"

#include "server/http/client_address.h"

namespace k3 {

ConnectionLimiter::Slot::Slot(ConnectionLimiter& limiter, std::string address)
    : m_limiter(&limiter), m_address(std::move(address)) {}

// The moved-from slot's limiter is cleared so that its destructor releases nothing, and each
// admission is released exactly once.
ConnectionLimiter::Slot::Slot(Slot&& other) noexcept
    : m_limiter(other.m_limiter), m_address(std::move(other.m_address)) {
    other.m_limiter = nullptr;
}

// Gives back the group key admit counted under, not the raw address.
ConnectionLimiter::Slot::~Slot() {
    if (m_limiter != nullptr) {
        m_limiter->release(m_address);
    }
}

ConnectionLimiter::ConnectionLimiter(size_t maxConnections, size_t maxPerAddress,
                                     std::set<std::string> uncapped, ServiceMetrics* metrics)
    : m_maxConnections(maxConnections),
      m_maxPerAddress(maxPerAddress),
      m_uncapped(std::move(uncapped)),
      m_metrics(metrics) {}

// The total cap is checked first and holds even for uncapped addresses. The per-address cap is
// skipped when it is 0 or the address is uncapped. With maxPerAddress 4 and 4 open from a group,
// the fifth is refused with Address. A refusal is counted and reported before nullopt is returned.
std::optional<ConnectionLimiter::Slot> ConnectionLimiter::admit(const std::string& address,
                                                                ConnectionCap* refusedBy) {
    const auto refuse = [&](ConnectionCap cap) {
        if (m_metrics != nullptr) m_metrics->connectionRefused(cap);
        if (refusedBy != nullptr) *refusedBy = cap;
        return std::nullopt;
    };
    const bool uncapped = m_uncapped.contains(address);
    // A trusted proxy's neighbours in its /64 are held by their own count, not by the proxy's.
    std::string group = uncapped ? address : connectionGroup(address);
    std::scoped_lock lock(m_mutex);
    if (m_open >= m_maxConnections) {
        return refuse(ConnectionCap::Total);
    }
    const auto known = m_perAddress.find(group);
    const size_t fromGroup = known == m_perAddress.end() ? 0 : known->second;
    if (m_maxPerAddress != 0 && fromGroup >= m_maxPerAddress && !uncapped) {
        return refuse(ConnectionCap::Address);
    }
    // Counts are raised under the same lock that checked them, so two admissions cannot both pass
    // at the cap.
    ++m_perAddress[group];
    ++m_open;
    if (m_metrics != nullptr) m_metrics->connectionOpened();
    return Slot(*this, std::move(group));
}

size_t ConnectionLimiter::open() const {
    std::scoped_lock lock(m_mutex);
    return m_open;
}

// The entry is present because a slot exists only after admit raised its count. It is erased at
// zero so the map holds only groups with open connections.
void ConnectionLimiter::release(const std::string& address) {
    std::scoped_lock lock(m_mutex);
    --m_open;
    if (m_metrics != nullptr) m_metrics->connectionClosed();
    const auto entry = m_perAddress.find(address);
    if (--entry->second == 0) {
        m_perAddress.erase(entry);
    }
}

}  // namespace k3
