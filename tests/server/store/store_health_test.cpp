// The store's health as the health check and the log see it: a problem is logged once when it
// appears and once when it goes, however many calls meet it.
#include "server/store/store_health.h"

#include "platform/log.h"
#include "server/metrics/service_metrics.h"
#include "tests/support/stderr_capture.h"

#include <gtest/gtest.h>

namespace k3 {
namespace {

using namespace std::chrono_literals;

// The second failure with the same reason, and a third with a new reason, log nothing more because
// reads are already failing.
TEST(StoreHealthTest, EachChangeIsLoggedOnceWithItsReason) {
    setLogProgram("k3test");
    test::StderrCapture log;
    StoreHealth health;
    health.readFailed("connection refused");
    health.readFailed("connection refused");
    health.readFailed("server closed the connection");
    EXPECT_FALSE(health.state().healthy);
    // The reported reason follows the latest failure even though the log kept the first.
    EXPECT_EQ(health.state().reason, "the database cannot be read: server closed the connection");
    health.readSucceeded();
    health.readSucceeded();
    EXPECT_TRUE(health.state().healthy);
    // An empty reason is expected to show as "refused" in the log line below.
    health.writeFailed("");
    health.writeFailed("");
    health.writeSucceeded();
    EXPECT_EQ(log.written(),
              "k3test: the database cannot be read: connection refused\n"
              "k3test: the database can be read again\n"
              "k3test: the database cannot be written: refused\n"
              "k3test: the database can be written again\n");
}

TEST(StoreHealthTest, ACallThatDoesNotComeBackTurnsTheHealthAndIsLoggedOnce) {
    setLogProgram("k3test");
    test::StderrCapture log;
    StoreHealth health;
    // The test passes times to state() instead of sleeping, so kLongestWait is never waited out.
    const auto start = StoreHealth::Clock::now();
    {
        const StoreHealth::Call waiting(health);
        EXPECT_TRUE(health.state(start).healthy);
        // While the Call is alive, asking past kLongestWait turns the health; asking a second
        // later keeps it turned without a second log line.
        EXPECT_FALSE(health.state(start + StoreHealth::kLongestWait + 1s).healthy);
        EXPECT_FALSE(health.state(start + StoreHealth::kLongestWait + 2s).healthy);
    }
    // With the Call gone the health comes back, and that change is logged once.
    EXPECT_TRUE(health.state(start + StoreHealth::kLongestWait + 3s).healthy);
    EXPECT_EQ(log.written(), "k3test: the database does not answer\nk3test: the database answers again\n");
}

TEST(StoreHealthTest, CountsEachCallAndFailureIntoTheFiguresItIsGiven) {
    setLogProgram("k3test");
    const test::StderrCapture log;
    ServiceMetrics metrics;
    StoreHealth health(&metrics);
    StoreHealth uncounted;
    // Each pass opens one Call on each health, and only the one given metrics counts it, so the
    // count is 3, not 6.
    for (int call = 0; call < 3; ++call) {
        const StoreHealth::Call counted(health);
        const StoreHealth::Call elsewhere(uncounted);
    }
    health.readFailed("connection refused");
    health.writeFailed("");
    health.writeFailed("");
    // This failure is on the health without metrics, so the read errors below stay at 1.
    uncounted.readFailed("connection refused");
    const std::string text = metrics.text();
    for (const char* line : {"k3drawd_store_call_duration_seconds_count 3\n",
                             "k3drawd_store_errors_total{kind=\"read\"} 1\n",
                             "k3drawd_store_errors_total{kind=\"write\"} 2\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
    }
}

}  // namespace
}  // namespace k3
