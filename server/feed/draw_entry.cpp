// Each field is checked on its own so that the message names the first one that is wrong.
#include "server/feed/draw_entry.h"

#include "platform/clock.h"
#include "platform/text.h"
#include "server/feed/draw_feed.h"
#include "draws/draw_period.h"
#include "draws/draw_time.h"
#include "server/feed/draw_schedule.h"

#include <algorithm>
#include <array>

namespace k3 {
namespace {

constexpr size_t kQuotedValueLimit = 40;
// The top of int32_t, the same range that seedOfPeriod masks its hash into.
constexpr int64_t kLargestSeed = 0x7FFFFFFF;

// "field "value": reason", the value left out when it is too long to help.
std::string fieldError(std::string_view field, std::string_view value, std::string_view reason) {
    std::string message(field);
    if (value.size() <= kQuotedValueLimit) {
        message += " \"" + std::string(value) + "\"";
    }
    return message + ": " + std::string(reason);
}

std::optional<DrawPeriod> readPeriod(std::string_view text, std::string& error) {
    // The length and digit check comes first, so a malformed text gets the general message; only a
    // well-formed text that parsePeriod refuses is told apart below.
    if (text.size() != 11 || !isDecimalDigits(text)) {
        error = fieldError("period", text, "must be 11 digits, the day YYYYMMDD and the draw 001 to 082");
        return std::nullopt;
    }
    const std::optional<DrawPeriod> period = parsePeriod(text);
    if (!period) {
        // Retrying the same day with draw 001 tells a bad draw number, such as 083, apart from a
        // day that is not a date.
        const bool dayOk = parsePeriod(std::string(text.substr(0, 8)) + "001").has_value();
        error = fieldError("period", text,
                           dayOk ? "the draw of the day must be 001 to 082"
                                 : std::string(text.substr(0, 8)) + " is not a date");
    }
    return period;
}

std::optional<std::string> readNumbers(std::string_view text, std::string& error) {
    // Spaces are removed before splitting, so "6, 1 ,3" is read as the three dice 6, 1 and 3.
    const std::vector<std::string> dice = splitText(replaceAll(text, " ", ""), ",");
    if (dice.size() != 3) {
        error = fieldError("numbers", text, "three numbers 1 to 6 joined by \",\" are needed");
        return std::nullopt;
    }
    for (const std::string& die : dice) {
        if (die.size() != 1 || die[0] < '1' || die[0] > '6') {
            error = fieldError("numbers", text, "\"" + die + "\" is not a die's number 1 to 6");
            return std::nullopt;
        }
    }
    // Each die is one digit, so sorting the characters sorts the numbers: 6, 1 and 3 are stored as
    // "1,3,6", and the same dice given in any order give the same text that put compares.
    std::array<char, 3> sorted{dice[0][0], dice[1][0], dice[2][0]};
    std::sort(sorted.begin(), sorted.end());
    return std::string{sorted[0], ',', sorted[1], ',', sorted[2]};
}

// The draw's Beijing time text and its UTC seconds.
std::optional<std::pair<std::string, int64_t>> readTime(std::string_view text, const DrawPeriod& period,
                                                        const DrawSchedule& schedule, std::string& error) {
    // An empty time takes the timetable's time of the period; a given time is kept exactly as
    // entered, with its parsed UTC seconds beside it.
    if (text.empty()) {
        const int64_t at = schedule.timetableTime(period);
        return std::pair{formatBeijingTime(at), at};
    }
    const std::optional<int64_t> at = parseBeijingTime(text);
    if (!at) {
        error = fieldError("time", text, "must be a Beijing date and time YYYY-MM-DD HH:MM:SS");
        return std::nullopt;
    }
    return std::pair{std::string(text), *at};
}

std::optional<int32_t> readSeed(std::string_view text, std::string_view period, std::string& error) {
    // An empty text or one of zeros only, such as "000", counts as no seed.
    if (text.empty() || (isDecimalDigits(text) && text.find_first_not_of('0') == std::string_view::npos)) {
        return seedOfPeriod(period);
    }
    // The 10-digit limit keeps std::stoll within long long before the range check; "2147483648"
    // has 10 digits but is above kLargestSeed, so it is refused.
    if (!isDecimalDigits(text) || text.size() > 10 || std::stoll(std::string(text)) > kLargestSeed) {
        error = fieldError("seed", text, "must be a whole number from 0 to 2147483647");
        return std::nullopt;
    }
    return static_cast<int32_t>(std::stoll(std::string(text)));
}

// Texts that would break the draw table or the latest-draw reply apart.
bool breaksReplies(std::string_view text) {
    return containsText(text, "|+|") || containsText(text, "| |") ||
           text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

CheckedEntry checkDrawEntry(const DrawEntry& entry, const DrawSchedule& schedule, Clock& clock) {
    std::string error;
    const std::optional<DrawPeriod> period = readPeriod(entry.period, error);
    if (!period) {
        return {std::nullopt, error};
    }
    // The period after the timetable's latest one at now is the furthest that an entry may reach.
    const DrawPeriod latestAllowed = nextPeriod(schedule.latestTimetablePeriod(clock.nowSeconds()));
    // Compared as text, where digit strings of equal width order by day and then by draw.
    if (entry.period > periodText(latestAllowed)) {
        return {std::nullopt, fieldError("period", entry.period,
                                         "more than one draw ahead of the timetable, whose next draw is " +
                                             periodText(latestAllowed))};
    }
    const std::optional<std::string> numbers = readNumbers(entry.numbers, error);
    if (!numbers) {
        return {std::nullopt, error};
    }
    const auto time = readTime(entry.drawTime, *period, schedule, error);
    if (!time) {
        return {std::nullopt, error};
    }
    const std::optional<int32_t> seed = readSeed(entry.seed, entry.period, error);
    if (!seed) {
        return {std::nullopt, error};
    }
    if (breaksReplies(entry.extra)) {
        return {std::nullopt,
                fieldError("extra", entry.extra, "must not hold \"|+|\", \"| |\" or a line break")};
    }
    // The extra text is checked before its default fills in; the stored draw's drawnAt takes the
    // UTC seconds from readTime.
    const std::string extra = entry.extra.empty() ? std::string(kDrawExtra) : entry.extra;
    return {StoredDraw{DrawRecord{extra, entry.period, time->first, *numbers, *seed}, time->second}, ""};
}

int32_t seedOfPeriod(std::string_view period) {
    constexpr uint32_t kOffsetBasis = 2166136261u;
    constexpr uint32_t kPrime = 16777619u;
    uint32_t hash = kOffsetBasis;
    for (const char c : period) {
        hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
    }
    // Clearing the top bit keeps the seed from 0 to kLargestSeed, and 0 becomes 1 because readSeed
    // reads a zero seed as none given.
    const uint32_t seed = hash & 0x7FFFFFFFu;
    return static_cast<int32_t>(seed == 0 ? 1 : seed);
}

}  // namespace k3
