// What the zone tests share: the instants they are run at, each with the Beijing timetable's
// answer written out by hand, and a clock that is the machine's own except for what time it is.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/clock.h"

namespace k3::test {

// The machine's clock and zone, with the time now set by the test.
class SetNowClock final : public Clock {
public:
    explicit SetNowClock(int64_t now) : m_now(now) {}
    uint32_t millisecondsSinceStart() override { return m_system.millisecondsSinceStart(); }
    int64_t nowSeconds() override { return m_now; }
    int64_t secondsSinceBase() override { return m_system.secondsSinceBase(); }
    void setNow(int64_t now) { m_now = now; }

private:
    SystemClock m_system;
    int64_t m_now;
};

// An instant (as a UTC date-time) and what the game's timetable says then.
struct ZoneInstant {
    const char* utc;
    const char* why;
    const char* latest;      // the newest period drawn
    const char* latestTime;  // its draw time, Beijing
    const char* next;        // the coming period
    const char* nextTime;    // its draw time, Beijing
    const char* countdown;   // the window's countdown text at the instant
};

// Around New York's clock changes, both midnights and the day's first and last draw.
inline constexpr ZoneInstant kZoneInstants[] = {
    {"2026-03-08 06:55:00", "New York 01:55 EST, before it springs forward", "20260308039",
     "2026-03-08 14:50:00", "20260308040", "2026-03-08 15:00:00", "05：00"},
    {"2026-03-08 07:05:00", "New York 03:05 EDT, after it sprang forward", "20260308040", "2026-03-08 15:00:00",
     "20260308041", "2026-03-08 15:10:00", "05：00"},
    {"2026-11-01 05:55:00", "New York 01:55 EDT, the first time round", "20261101033", "2026-11-01 13:50:00",
     "20261101034", "2026-11-01 14:00:00", "05：00"},
    {"2026-11-01 06:55:00", "New York 01:55 EST, the second time round", "20261101039", "2026-11-01 14:50:00",
     "20261101040", "2026-11-01 15:00:00", "05：00"},
    {"2026-12-13 06:20:00", "Beijing 14:20, New York 01:20", "20261213036", "2026-12-13 14:20:00", "20261213037",
     "2026-12-13 14:30:00", "10：00"},
    {"2026-12-13 00:29:59", "one second before the day's first draw", "20261212082", "2026-12-12 22:00:00",
     "20261213001", "2026-12-13 08:30:00", "00：01"},
    {"2026-12-13 00:30:00", "the day's first draw", "20261213001", "2026-12-13 08:30:00", "20261213002",
     "2026-12-13 08:40:00", "10：00"},
    {"2026-12-12 16:00:00", "Beijing midnight, UTC afternoon", "20261212082", "2026-12-12 22:00:00", "20261213001",
     "2026-12-13 08:30:00", "510：00"},
    {"2026-12-13 14:00:00", "the day's last draw", "20261213082", "2026-12-13 22:00:00", "20261214001",
     "2026-12-14 08:30:00", "630：00"},
    {"2026-07-01 04:30:00", "New York midnight in summer", "20260701025", "2026-07-01 12:30:00", "20260701026",
     "2026-07-01 12:40:00", "10：00"},
};

inline void PrintTo(const ZoneInstant& instant, std::ostream* out) { *out << instant.utc << " (" << instant.why << ")"; }

// UTC seconds of a UTC date-time text of the table.
inline int64_t utcSeconds(const char* utcDateTime) { return *parseDateTimeAsUtc(utcDateTime); }

// UTC seconds of a Beijing date-time text of the table, worked out here rather than by the code
// under test: Beijing is eight hours ahead of UTC.
inline int64_t beijingSeconds(const char* beijingDateTime) {
    return *parseDateTimeAsUtc(beijingDateTime) - 8 * 3600;
}

// A test name for a row of the table: its UTC date-time in letters and digits.
inline std::string instantName(const ZoneInstant& instant) {
    std::string name = std::string("utc_") + instant.utc;
    for (char& c : name) {
        c = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ? c : '_';
    }
    return name;
}

}  // namespace k3::test
