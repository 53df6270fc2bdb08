// The machine's clock through the C library: the monotonic clock for the tick count, the local
// zone from the environment.
#include "platform/clock.h"

#include <ctime>

namespace k3 {

uint32_t SystemClock::millisecondsSinceStart() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

int64_t SystemClock::nowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

int64_t SystemClock::secondsSinceBase() {
    const time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return static_cast<int64_t>(timegm(&local)) - kBaseOffsetSeconds;
}

}  // namespace k3
