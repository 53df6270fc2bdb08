// Picks the fields out of the accepted shapes and writes them out again; whether they make a
// real date and time is left to the calendar of platform/clock.
#include "draws/draw_time.h"

#include "platform/clock.h"
#include "platform/regex.h"
#include "platform/text.h"

#include <cstdio>

namespace k3 {
namespace {

// Year, month, day, hour, minute and the optional seconds.
constexpr const char* kDrawTimePattern =
    "^([0-9]{1,4})[-/]([0-9]{1,2})[-/]([0-9]{1,2})[ T]([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?\\z";

}  // namespace

std::string formatBeijingTime(int64_t utcSeconds) { return formatDateTimeAsUtc(utcToBeijing(utcSeconds)); }

std::optional<int64_t> parseBeijingTime(std::string_view beijingDateTime) {
    const std::optional<int64_t> wall = parseDateTimeAsUtc(beijingDateTime);
    if (!wall) {
        return std::nullopt;
    }
    return beijingToUtc(*wall);
}

std::string normalDrawTime(std::string_view text) {
    static const Regex pattern(kDrawTimePattern);
    const auto match = pattern.search(trimBlanks(text));
    if (!match) {
        return std::string(text);
    }
    const std::vector<std::string>& field = match->groups;
    char normal[80];
    std::snprintf(normal, sizeof normal, "%04d-%02d-%02d %02d:%02d:%02d", textToInt(field[1]),
                  textToInt(field[2]), textToInt(field[3]), textToInt(field[4]), textToInt(field[5]),
                  textToInt(field[6]));
    return normal;
}

std::optional<int64_t> drawTimeToSeconds(std::string_view drawTime) {
    return parseBeijingTime(normalDrawTime(drawTime));
}

}  // namespace k3
