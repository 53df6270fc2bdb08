// The machine's clock on Windows: the tick count since the system started, the local zone of
// the system's settings.
#include "platform/clock.h"

#include <windows.h>

#include <ctime>

namespace k3 {

uint32_t SystemClock::millisecondsSinceStart() { return static_cast<uint32_t>(::GetTickCount64()); }

int64_t SystemClock::nowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

int64_t SystemClock::secondsSinceBase() {
    const __time64_t now = ::_time64(nullptr);
    tm local{};
    if (::_localtime64_s(&local, &now) != 0) {
        return static_cast<int64_t>(now) - kBaseOffsetSeconds;
    }
    return static_cast<int64_t>(::_mkgmtime64(&local)) - kBaseOffsetSeconds;
}

}  // namespace k3
