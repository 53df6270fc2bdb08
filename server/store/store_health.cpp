// A problem is logged when it appears and when it goes, not at every call that meets it.
#include "server/store/store_health.h"

#include "platform/log.h"
#include "platform/text.h"
#include "server/metrics/service_metrics.h"

#include <vector>

namespace k3 {

// The start time is taken before the lock, so time spent waiting for the mutex counts toward a
// stall. A multiset holds calls that start at the same instant, and the iterator stays valid while
// other entries come and go.
StoreHealth::Call::Call(StoreHealth& health) : m_health(health), m_started(Clock::now()) {
    std::scoped_lock lock(m_health.m_mutex);
    m_entry = m_health.m_calls.insert(m_started);
}

StoreHealth::Call::~Call() {
    // The duration goes to metrics before the lock is taken.
    if (m_health.m_metrics != nullptr) m_health.m_metrics->storeCalled(Clock::now() - m_started);
    std::scoped_lock lock(m_health.m_mutex);
    m_health.m_calls.erase(m_entry);
}

void StoreHealth::readSucceeded() {
    std::scoped_lock lock(m_mutex);
    note(m_readProblem, "", "read");
}

void StoreHealth::readFailed(const std::string& reason) {
    if (m_metrics != nullptr) m_metrics->storeFailed(StoreFailure::Read);
    std::scoped_lock lock(m_mutex);
    // An empty reason becomes "refused", because an empty problem means there is none.
    note(m_readProblem, reason.empty() ? "refused" : reason, "read");
}

void StoreHealth::writeSucceeded() {
    std::scoped_lock lock(m_mutex);
    note(m_writeProblem, "", "written");
}

void StoreHealth::writeFailed(const std::string& reason) {
    if (m_metrics != nullptr) m_metrics->storeFailed(StoreFailure::Write);
    std::scoped_lock lock(m_mutex);
    note(m_writeProblem, reason.empty() ? "refused" : reason, "written");
}

StoreHealth::State StoreHealth::state(Clock::time_point now) {
    std::scoped_lock lock(m_mutex);
    // The set is ordered, so begin() is the oldest call still under way. For example, if it
    // started 1600 ms ago, that is more than 1500, so the store counts as stalled.
    const bool stalled = !m_calls.empty() && now - *m_calls.begin() > kLongestWait;
    if (stalled != m_stalled) {
        m_stalled = stalled;
        logLine(stalled ? LogLevel::Warning : LogLevel::Notice,
                stalled ? "the database does not answer" : "the database answers again");
    }
    std::vector<std::string> reasons;
    if (!m_readProblem.empty()) {
        reasons.push_back("the database cannot be read: " + m_readProblem);
    }
    if (!m_writeProblem.empty()) {
        reasons.push_back("the last write to the database failed: " + m_writeProblem);
    }
    if (stalled) {
        reasons.push_back("the database has not answered for more than " + std::to_string(kLongestWait.count()) +
                          " ms");
    }
    return {reasons.empty(), joinText(reasons, "; ")};
}

void StoreHealth::note(std::string& problem, const std::string& now, const char* what) {
    // The problem's presence has not changed, so only its text is updated: a new reason for a
    // problem that persists is not logged.
    if (problem.empty() == now.empty()) {
        problem = now;
        return;
    }
    problem = now;
    if (now.empty()) {
        logLine(LogLevel::Notice, std::string("the database can be ") + what + " again");
    } else {
        logLine(LogLevel::Warning, std::string("the database cannot be ") + what + ": " + now);
    }
}

}  // namespace k3
