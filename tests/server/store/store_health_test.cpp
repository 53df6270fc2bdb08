// The store's health as the health check and the log see it: a problem is logged once when it
// appears and once when it goes, however many calls meet it.
#include "server/store/store_health.h"

#include "platform/log.h"
#include "tests/support/stderr_capture.h"

#include <gtest/gtest.h>

namespace k3 {
namespace {

using namespace std::chrono_literals;

TEST(StoreHealthTest, EachChangeIsLoggedOnceWithItsReason) {
    setLogProgram("k3test");
    test::StderrCapture log;
    StoreHealth health;
    health.readFailed("connection refused");
    health.readFailed("connection refused");
    health.readFailed("server closed the connection");
    EXPECT_FALSE(health.state().healthy);
    EXPECT_EQ(health.state().reason, "the database cannot be read: server closed the connection");
    health.readSucceeded();
    health.readSucceeded();
    EXPECT_TRUE(health.state().healthy);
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
    const auto start = StoreHealth::Clock::now();
    {
        const StoreHealth::Call waiting(health);
        EXPECT_TRUE(health.state(start).healthy);
        EXPECT_FALSE(health.state(start + StoreHealth::kLongestWait + 1s).healthy);
        EXPECT_FALSE(health.state(start + StoreHealth::kLongestWait + 2s).healthy);
    }
    EXPECT_TRUE(health.state(start + StoreHealth::kLongestWait + 3s).healthy);
    EXPECT_EQ(log.written(), "k3test: the database does not answer\nk3test: the database answers again\n");
}

}  // namespace
}  // namespace k3
