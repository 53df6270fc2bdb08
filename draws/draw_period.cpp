// Period texts and their succession across days.
#include "draws/draw_period.h"

#include "platform/text.h"

#include <cstdio>

namespace k3 {

// Zero-padded to fixed widths, so 2026-12-10 gives "20261210", the prefix of every period of that
// day.
std::string dayText(const std::chrono::year_month_day& day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

std::string periodText(const DrawPeriod& period) {
    char number[8];
    // Number 45 becomes "045", so the day above gives "20261210045".
    std::snprintf(number, sizeof number, "%03d", period.number);
    return dayText(period.day) + number;
}

std::optional<DrawPeriod> parsePeriod(std::string_view text) {
    // Checking the length and the digits first keeps the fixed slices below in range and gives
    // textToInt only digits.
    if (text.size() != 11 || !isDecimalDigits(text)) {
        return std::nullopt;
    }
    const std::chrono::year_month_day day{
        std::chrono::year(textToInt(text.substr(0, 4))),
        std::chrono::month(static_cast<unsigned>(textToInt(text.substr(4, 2)))),
        std::chrono::day(static_cast<unsigned>(textToInt(text.substr(6, 2))))};
    const int number = textToInt(text.substr(8, 3));
    // day.ok() refuses days that do not exist, such as month 13 or February 30.
    if (!day.ok() || number < 1 || number > kDrawsPerDay) {
        return std::nullopt;
    }
    return DrawPeriod{day, number};
}

DrawPeriod nextPeriod(const DrawPeriod& period) {
    if (period.number < kDrawsPerDay) {
        return {period.day, period.number + 1};
    }
    // Going through sys_days rolls over months and years: number 82 of 20261231 gives number 1 of
    // 20270101.
    return {std::chrono::year_month_day{std::chrono::sys_days{period.day} + std::chrono::days(1)}, 1};
}

bool periodFollows(std::string_view older, std::string_view newer) {
    const std::optional<DrawPeriod> first = parsePeriod(older);
    const std::optional<DrawPeriod> second = parsePeriod(newer);
    // Either text failing to parse yields true.
    return !first || !second || nextPeriod(*first) == *second;
}

DrawPeriod previousPeriod(const DrawPeriod& period) {
    if (period.number > 1) {
        return {period.day, period.number - 1};
    }
    // The mirror of nextPeriod: number 1 of 20270101 gives number 82 of 20261231.
    return {std::chrono::year_month_day{std::chrono::sys_days{period.day} - std::chrono::days(1)},
            kDrawsPerDay};
}

}  // namespace k3
