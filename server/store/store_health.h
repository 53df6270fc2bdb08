// Whether the service can use its store, kept as state by the store's users (every read, every
// write, the ticker's looks) so that the health check answers at once, without the store's lock.
// Each change is logged once, with its reason.
#pragma once

#include <chrono>
#include <set>
#include <mutex>
#include <string>

namespace k3 {

class ServiceMetrics;

class StoreHealth {
public:
    using Clock = std::chrono::steady_clock;
    // A store call that has not come back for this long counts as a store that does not answer.
    static constexpr std::chrono::milliseconds kLongestWait{1500};

    struct State {
        bool healthy = true;
        std::string reason;  // why not, without secrets
    };

    // Marks one store call under way from its creation to its end.
    class Call {
    public:
        explicit Call(StoreHealth& health);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        StoreHealth& m_health;
        std::multiset<Clock::time_point>::iterator m_entry;
        Clock::time_point m_started;
    };

    // metrics, when given, counts each call and each failure.
    explicit StoreHealth(ServiceMetrics* metrics = nullptr) : m_metrics(metrics) {}

    void readSucceeded();
    void readFailed(const std::string& reason);
    void writeSucceeded();
    void writeFailed(const std::string& reason);

    // The state at now: a failed read or write, or a call waiting longer than kLongestWait.
    State state(Clock::time_point now = Clock::now());

private:
    // Logs a change of either problem; called with the mutex held.
    void note(std::string& problem, const std::string& now, const char* what);

    ServiceMetrics* const m_metrics;
    std::mutex m_mutex;
    std::string m_readProblem;
    std::string m_writeProblem;
    bool m_stalled = false;
    std::multiset<Clock::time_point> m_calls;  // start of each call under way
};

}  // namespace k3
