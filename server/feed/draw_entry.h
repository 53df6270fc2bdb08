// One draw as an operator hands it in (import line, command line or HTTP form), checked against
// the rules of the game and the timetable before anything is stored.
#pragma once

#include "server/store/draw_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace k3 {

class Clock;
class DrawSchedule;

// Texts as given; empty ones take their defaults.
struct DrawEntry {
    std::string period;    // YYYYMMDD and the draw of the day, 001 to 082
    std::string numbers;   // three dice 1 to 6 joined by ",", in any order
    std::string drawTime;  // Beijing time "YYYY-MM-DD HH:MM:SS"; empty: the timetable's time
    std::string extra;     // empty: 吉林快三
    std::string seed;      // empty or 0: seedOfPeriod
};

struct CheckedEntry {
    std::optional<StoredDraw> draw;  // numbers ascending, defaults filled in
    std::string error;               // otherwise: the field, its value and the reason
};

// Checks the entry; a period more than one draw ahead of the timetable at the clock's now is
// refused.
CheckedEntry checkDrawEntry(const DrawEntry& entry, const DrawSchedule& schedule, Clock& clock);

// The seed of a draw that came without one: the 32-bit FNV-1a hash of the period text with the
// top bit cleared, 1 when that leaves 0. The same period gives the same seed everywhere.
int32_t seedOfPeriod(std::string_view period);

}  // namespace k3
