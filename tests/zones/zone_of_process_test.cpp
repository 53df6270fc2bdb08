// The process really runs in the zone CTest named: otherwise every other case here would pass
// under the machine's zone and prove nothing about the others.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "zone_test_support.h"

namespace k3 {
namespace {

using test::utcSeconds;

int64_t localOffsetAt(const char* utcDateTime) {
    const time_t instant = static_cast<time_t>(utcSeconds(utcDateTime));
    tm local{};
    localtime_r(&instant, &local);
    return local.tm_gmtoff;
}

TEST(ProcessZoneTest, IsTheOneCTestSetWithItsClockChanges) {
    const char* zone = std::getenv("TZ");
    ASSERT_NE(zone, nullptr) << "run through CTest, which sets TZ for each run";
    constexpr int64_t kHour = 3600;
    const struct {
        const char* utc;
        int64_t utcOffset;     // UTC
        int64_t newYork;       // America/New_York
        int64_t beijing;       // Asia/Shanghai
    } offsets[] = {
        {"2026-01-15 12:00:00", 0, -5 * kHour, 8 * kHour},
        {"2026-03-08 06:59:59", 0, -5 * kHour, 8 * kHour},
        {"2026-03-08 07:00:00", 0, -4 * kHour, 8 * kHour},
        {"2026-11-01 05:59:59", 0, -4 * kHour, 8 * kHour},
        {"2026-11-01 06:00:00", 0, -5 * kHour, 8 * kHour},
    };
    const std::string name = zone;
    ASSERT_TRUE(name == "UTC" || name == "America/New_York" || name == "Asia/Shanghai") << name;
    for (const auto& row : offsets) {
        const int64_t expected =
            name == "UTC" ? row.utcOffset : name == "America/New_York" ? row.newYork : row.beijing;
        EXPECT_EQ(localOffsetAt(row.utc), expected) << name << " at " << row.utc;
    }
}

// The one thing left on the machine's zone: the handshake's seconds since local 08:00 of
// 1970-01-01, which equal Unix time only on UTC+8.
TEST(ProcessZoneTest, OnlyTheHandshakeNumberFollowsTheMachinesZone) {
    SystemClock clock;
    const int64_t now = clock.nowSeconds();
    const int64_t expected = now + localOffsetAt(formatDateTimeAsUtc(now).c_str()) - 8 * 3600;
    EXPECT_LE(std::llabs(clock.secondsSinceBase() - expected), 2);
}

}  // namespace
}  // namespace k3
