// Addresses are kept only while they matter: a full table forgets those that have gone quiet.
// An IPv6 address counts as its /64, as connections do: one subscriber holds the whole /64 and
// could otherwise guess from each of its addresses in turn.
#include "server/admin/token_guesses.h"

#include "server/http/client_address.h"

namespace k3 {
namespace {

constexpr size_t kAddressesKept = 4096;

}  // namespace

bool TokenGuesses::isBlocked(const std::string& address, int64_t now) const {
    const std::lock_guard lock(m_mutex);
    const auto found = m_byAddress.find(connectionGroup(address));
    return found != m_byAddress.end() && now < found->second.blockedUntil;
}

void TokenGuesses::recordWrongToken(const std::string& address, int64_t now) {
    const std::lock_guard lock(m_mutex);
    if (m_byAddress.size() >= kAddressesKept) {
        forgetOld(now);
    }
    Guesses& guesses = m_byAddress[connectionGroup(address)];
    if (now - guesses.windowStart >= kWindowSeconds) {
        guesses.windowStart = now;
        guesses.wrong = 0;
    }
    if (++guesses.wrong >= kWrongTokensAllowed) {
        guesses.blockedUntil = now + kWindowSeconds;
    }
}

void TokenGuesses::forgetOld(int64_t now) {
    std::erase_if(m_byAddress, [now](const auto& entry) {
        const Guesses& guesses = entry.second;
        return now - guesses.windowStart >= kWindowSeconds && now >= guesses.blockedUntil;
    });
}

}  // namespace k3
