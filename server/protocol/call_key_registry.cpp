// Keys leave in issue order, by age or when the registry is full; the order list may still name
// a key that its address's own limit dropped earlier, and such entries are skipped.
#include "server/protocol/call_key_registry.h"

#include <algorithm>

namespace k3 {

// A key lives while now - issuedAt < lifetime: issued at 100 with a lifetime of 120, it is still
// found at 219 and dropped at 220.
CallKeyRegistry::CallKeyRegistry(size_t capacity, size_t perAddressCapacity, int64_t lifetimeSeconds)
    : m_capacity(capacity), m_perAddressCapacity(perAddressCapacity), m_lifetime(lifetimeSeconds) {}

void CallKeyRegistry::add(const std::string& address, const std::string& key, int64_t now,
                          const std::string& tag) {
    std::scoped_lock lock(m_mutex);
    // Expired keys go first, so they never count against either cap.
    dropExpired(now);
    AddressKeys& keys = m_byAddress[address];
    // Dropping an address's oldest key here leaves its order entry behind as a stale one, which
    // dropExpired and dropOldest later pop without removing anything.
    if (keys.keys.size() >= m_perAddressCapacity) {
        dropFront(keys);
    }
    // Stale order entries count too, so that the order list stays bounded under a flood.
    while (!m_order.empty() && (m_count >= m_capacity || m_order.size() >= 2 * m_capacity)) {
        // m_count at capacity means a live key must go; the order list at twice capacity means
        // stale entries pile up, and each dropOldest pops exactly one entry whether or not it
        // drops a key.
        dropOldest();
    }
    const uint64_t serial = m_nextSerial++;
    AddressKeys& live = m_byAddress[address];  // the dropping above may have removed the entry
    live.keys.push_back({key, tag, now, serial});
    if (!tag.empty()) {
        // A newer key with the same tag takes over the tag; the older one stays reachable only by
        // trial among the newest.
        live.serialByTag[tag] = serial;
    }
    m_order.push_back({address, serial});
    ++m_count;
}

std::optional<std::string> CallKeyRegistry::find(const std::string& address, int64_t now,
                                                 const std::string& tag,
                                                 const std::function<bool(std::string_view)>& fits) {
    if (const std::optional<std::string> tagged = taggedKey(address, now, tag); tagged && fits(*tagged)) {
        return tagged;
    }
    // Trying a key costs a cipher set-up, so keys are tried outside the lock.
    for (const std::string& key : newest(address, now)) {
        if (fits(key)) {
            return key;
        }
    }
    return std::nullopt;
}

std::optional<std::string> CallKeyRegistry::taggedKey(const std::string& address, int64_t now,
                                                      const std::string& tag) {
    std::scoped_lock lock(m_mutex);
    dropExpired(now);
    const auto found = m_byAddress.find(address);
    if (tag.empty() || found == m_byAddress.end()) {
        return std::nullopt;
    }
    const auto serial = found->second.serialByTag.find(tag);
    if (serial == found->second.serialByTag.end()) {
        return std::nullopt;
    }
    const std::deque<Key>& keys = found->second.keys;
    const auto key =
        std::lower_bound(keys.begin(), keys.end(), serial->second,
                         [](const Key& candidate, uint64_t wanted) { return candidate.serial < wanted; });
    // The serial may name a key already dropped, so the match is checked, not assumed.
    return key != keys.end() && key->serial == serial->second ? std::optional(key->key) : std::nullopt;
}

std::vector<std::string> CallKeyRegistry::newest(const std::string& address, int64_t now) {
    std::scoped_lock lock(m_mutex);
    dropExpired(now);
    std::vector<std::string> keys;
    const auto found = m_byAddress.find(address);
    if (found == m_byAddress.end()) {
        return keys;
    }
    // Walking from the back gives the newest keys first, stopping after kMostTrials.
    for (auto key = found->second.keys.rbegin(); key != found->second.keys.rend() && keys.size() < kMostTrials;
         ++key) {
        keys.push_back(key->key);
    }
    return keys;
}

size_t CallKeyRegistry::size() const {
    std::scoped_lock lock(m_mutex);
    return m_count;
}

void CallKeyRegistry::dropExpired(int64_t now) {
    while (!m_order.empty()) {
        const auto keys = m_byAddress.find(m_order.front().address);
        // An entry is stale when its key is no longer the front of its address's deque; it is
        // popped whatever its age.
        const bool stale = keys == m_byAddress.end() || keys->second.keys.empty() ||
                           keys->second.keys.front().serial != m_order.front().serial;
        // Issue order means the first live, unexpired front ends the scan, as long as now does not
        // run backwards.
        if (!stale && now - keys->second.keys.front().issuedAt < m_lifetime) {
            return;
        }
        dropOldest();
    }
}

void CallKeyRegistry::dropOldest() {
    if (m_order.empty()) {
        return;
    }
    // Copied, as pop_front would leave a reference dangling.
    const Issue oldest = m_order.front();
    m_order.pop_front();
    const auto keys = m_byAddress.find(oldest.address);
    if (keys == m_byAddress.end() || keys->second.keys.empty() ||
        keys->second.keys.front().serial != oldest.serial) {
        return;
    }
    dropFront(keys->second);
    if (keys->second.keys.empty()) {
        // Empty addresses are erased so the map stays bounded, which is why add looks the address
        // up again after dropping.
        m_byAddress.erase(keys);
    }
}

void CallKeyRegistry::dropFront(AddressKeys& keys) {
    const Key& oldest = keys.keys.front();
    const auto tagged = keys.serialByTag.find(oldest.tag);
    // The tag is erased only if it still points at this key; a newer key filed under the same tag
    // keeps its entry.
    if (tagged != keys.serialByTag.end() && tagged->second == oldest.serial) {
        keys.serialByTag.erase(tagged);
    }
    keys.keys.pop_front();
    --m_count;
}

}  // namespace k3
