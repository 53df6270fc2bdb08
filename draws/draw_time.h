// Draw times: the game is drawn on Beijing time, so every draw time is a wall time of UTC+8
// whatever the machine's own zone; this is the one place that turns them into instants and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace k3 {

// China Standard Time has been UTC+8 all year since 1991 (no daylight saving), so a fixed
// offset is exact for every draw the game has had.
inline constexpr int64_t kBeijingOffsetSeconds = 8 * 3600;

// Beijing wall-clock seconds (counted from Beijing's 1970-01-01 00:00:00) of a UTC instant, and
// back.
constexpr int64_t utcToBeijing(int64_t utcSeconds) { return utcSeconds + kBeijingOffsetSeconds; }
constexpr int64_t beijingToUtc(int64_t beijingSeconds) { return beijingSeconds - kBeijingOffsetSeconds; }

// "YYYY-MM-DD HH:MM:SS" on Beijing time of a UTC instant: how draw times are written.
std::string formatBeijingTime(int64_t utcSeconds);
// The UTC instant of a Beijing "YYYY-MM-DD HH:MM:SS"; nullopt for any other text.
std::optional<int64_t> parseBeijingTime(std::string_view beijingDateTime);

// "YYYY-MM-DD HH:MM:SS" for a text of that shape written with "/" between the date's fields,
// "T" between date and time, without the seconds, or with blanks and line breaks around it.
// Any other text comes back as it is, so that parseBeijingTime refuses it as before.
std::string normalDrawTime(std::string_view text);

// The UTC instant of a draw time as a service writes it (any shape normalDrawTime reads).
std::optional<int64_t> drawTimeToSeconds(std::string_view drawTime);

}  // namespace k3
