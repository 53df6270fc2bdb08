// Callers who keep presenting wrong admin tokens: after kWrongTokensAllowed wrong ones within a
// minute, an address is turned away for a minute without its token being looked at, so that
// many parallel guesses cost as much as one at a time. An IPv6 address stands for its /64.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace k3 {

class TokenGuesses {
public:
    static constexpr int kWrongTokensAllowed = 10;
    static constexpr int64_t kWindowSeconds = 60;

    // Whether the address is turned away at now (UTC seconds).
    bool isBlocked(const std::string& address, int64_t now) const;
    // Counts a wrong token from the address.
    void recordWrongToken(const std::string& address, int64_t now);

private:
    struct Guesses {
        int64_t windowStart = 0;
        int wrong = 0;
        int64_t blockedUntil = 0;
    };

    // Forgets addresses whose window and block are over, once many are kept.
    void forgetOld(int64_t now);

    mutable std::mutex m_mutex;
    std::map<std::string, Guesses, std::less<>> m_byAddress;
};

}  // namespace k3
