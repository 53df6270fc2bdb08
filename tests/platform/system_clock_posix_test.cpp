// The machine's clock under the C library's TZ variable.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace k3 {
namespace {

TEST(SystemClockTest, FollowsTheTimeZone) {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    SystemClock clock;
    const int64_t base = clock.secondsSinceBase();
    const int64_t now = clock.nowSeconds();
    EXPECT_LE(std::llabs(base - now), 2);
}

}  // namespace
}  // namespace k3
