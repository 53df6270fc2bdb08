/*
 * Tests ConnectionLimiter, which admits connections under a total cap and a per-address cap. Each
 * admission returns a Slot that holds its place until the Slot is destroyed. The tests pass the
 * total cap, the per-address cap, the addresses exempt from the per-address cap, and the metrics
 * to count into. They check both caps, the exemption, zero as "no per-address cap", release on
 * destruction, and counting into the given metrics only.
 */
#include "server/http/connection_limiter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace k3 {
namespace {

using Slots = std::vector<ConnectionLimiter::Slot>;

// Admits from address until refused or limit slots are held; the slots admitted.
Slots admitUpTo(ConnectionLimiter& limiter, const std::string& address, int limit) {
    Slots slots;
    for (int i = 0; i < limit; ++i) {
        std::optional<ConnectionLimiter::Slot> slot = limiter.admit(address);
        if (!slot) {
            break;
        }
        // Moving the slot into the vector keeps its place held; a slot left at the end of the
        // iteration would give its place back.
        slots.push_back(std::move(*slot));
    }
    return slots;
}

TEST(ConnectionLimiterTest, OneAddressStopsAtItsCapWhileOthersGoOn) {
    ConnectionLimiter limiter(100, 3);
    const Slots first = admitUpTo(limiter, "10.0.0.1", 10);
    EXPECT_EQ(first.size(), 3u);
    EXPECT_FALSE(limiter.admit("10.0.0.1"));
    const Slots second = admitUpTo(limiter, "10.0.0.2", 10);
    EXPECT_EQ(second.size(), 3u);
    EXPECT_EQ(limiter.open(), 6u);
}

TEST(ConnectionLimiterTest, TheTotalCapHoldsAcrossAddresses) {
    ConnectionLimiter limiter(5, 3);
    const Slots first = admitUpTo(limiter, "10.0.0.1", 10);
    const Slots second = admitUpTo(limiter, "10.0.0.2", 10);
    EXPECT_EQ(first.size(), 3u);
    // The second address stops at 2, below its own cap of 3, because the total of 5 is reached
    // first.
    EXPECT_EQ(second.size(), 2u);
    EXPECT_FALSE(limiter.admit("10.0.0.3"));
    EXPECT_EQ(limiter.open(), 5u);
}

TEST(ConnectionLimiterTest, AnUncappedAddressIsHeldOnlyByTheTotalCap) {
    ConnectionLimiter limiter(8, 2, {"10.0.0.9"});
    const Slots proxy = admitUpTo(limiter, "10.0.0.9", 20);
    EXPECT_EQ(proxy.size(), 8u);
    EXPECT_FALSE(limiter.admit("10.0.0.1"));
}

TEST(ConnectionLimiterTest, ZeroTurnsThePerAddressCapOff) {
    // A per-address cap of 0 turns that cap off, so only the total of 50 stops the loop.
    ConnectionLimiter limiter(50, 0);
    const Slots slots = admitUpTo(limiter, "10.0.0.1", 60);
    EXPECT_EQ(slots.size(), 50u);
}

TEST(ConnectionLimiterTest, AClosedConnectionGivesItsPlaceBack) {
    ConnectionLimiter limiter(2, 1);
    {
        Slots held = admitUpTo(limiter, "10.0.0.1", 1);
        ASSERT_EQ(held.size(), 1u);
        EXPECT_FALSE(limiter.admit("10.0.0.1"));
        Slots moved = std::move(held);  // a moved slot is given back once
        // The moved-from vector holds no slots, so the place is still counted once.
        EXPECT_EQ(limiter.open(), 1u);
    }
    // Leaving the scope destroys the moved vector, which gives the place back.
    EXPECT_EQ(limiter.open(), 0u);
    EXPECT_TRUE(limiter.admit("10.0.0.1"));
    EXPECT_EQ(limiter.open(), 0u);  // the slot above was a temporary
}

// Matching the trailing newline keeps "open 3" from also matching "open 30".
bool holdsLine(const ServiceMetrics& metrics, const std::string& line) {
    return metrics.text().find(line + "\n") != std::string::npos;
}

TEST(ConnectionLimiterTest, CountsIntoTheFiguresItIsGivenAndNoOthers) {
    ServiceMetrics counted;
    ServiceMetrics other;
    // Only limiter counts into counted; the three slots in streams appear in no figures.
    ConnectionLimiter limiter(3, 2, {}, &counted);
    ConnectionLimiter streams(3, 2);  // counts nowhere
    {
        const Slots held = admitUpTo(limiter, "10.0.0.1", 3);
        const Slots more = admitUpTo(limiter, "10.0.0.2", 2);
        const Slots streamed = admitUpTo(streams, "10.0.0.3", 3);
        EXPECT_FALSE(limiter.admit("10.0.0.4"));
        EXPECT_TRUE(holdsLine(counted, "k3drawd_connections_open 3")) << counted.text();
        EXPECT_TRUE(holdsLine(counted, "k3drawd_connections_refused_total{cap=\"address\"} 1")) << counted.text();
        EXPECT_TRUE(holdsLine(counted, "k3drawd_connections_refused_total{cap=\"total\"} 2")) << counted.text();
    }
    EXPECT_TRUE(holdsLine(counted, "k3drawd_connections_open 0")) << counted.text();
    // Metrics that no limiter was given still report zero.
    EXPECT_TRUE(holdsLine(other, "k3drawd_connections_open 0"));
    EXPECT_TRUE(holdsLine(other, "k3drawd_connections_refused_total{cap=\"address\"} 0"));
}

}  // namespace
}  // namespace k3
