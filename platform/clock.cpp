/*
 * Converts between "YYYY-MM-DD HH:MM:SS" text and seconds on a proleptic Gregorian calendar that
 * has no zone, and implements the fake clock. Parsing reads the fields in a fixed order, checks
 * their ranges and the day of the month, then counts days from 1970-01-01. Formatting goes back
 * through std::chrono's calendar types. FakeClock keeps a tick counter that steps after each read,
 * and a wall time that is set by hand.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>

namespace k3 {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day) {
    // Counting years from March puts the leap day last, so January and February belong to the
    // previous year; for 1970-01-01 the year becomes 1969.
    year -= month <= 2;
    // Floors the division for negative years, so each 400-year era of 146097 days starts on a
    // March 1.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Worked for 1970-01-01: era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and
    // 4*146097+135080 = 719468, which the constant cancels to 0.
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

bool isLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned daysInMonth(int64_t year, unsigned month) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Reads an unsigned decimal field of 1 to maxDigits digits at position i.
bool readField(std::string_view text, std::size_t& i, std::size_t maxDigits, int64_t& value) {
    const std::size_t start = i;
    value = 0;
    // A field stops at maxDigits digits or at the first non-digit, so "1970-1-1 0:0:0" is accepted
    // too.
    while (i < text.size() && i - start < maxDigits && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    return i > start;
}

bool expect(std::string_view text, std::size_t& i, char c) {
    if (i >= text.size() || text[i] != c) return false;
    ++i;
    return true;
}

}  // namespace

std::optional<int64_t> parseDateTimeAsUtc(std::string_view dateTime) {
    std::size_t i = 0;
    int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const bool shaped =
        readField(dateTime, i, 4, year) && expect(dateTime, i, '-') && readField(dateTime, i, 2, month) &&
        expect(dateTime, i, '-') && readField(dateTime, i, 2, day) && expect(dateTime, i, ' ') &&
        readField(dateTime, i, 2, hour) && expect(dateTime, i, ':') && readField(dateTime, i, 2, minute) &&
        expect(dateTime, i, ':') && readField(dateTime, i, 2, second) && i == dateTime.size();
    // The month check comes first because daysInMonth indexes its table by month - 1.
    if (!shaped || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, static_cast<unsigned>(month)) || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    const int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

std::string formatDateTimeAsUtc(int64_t seconds) {
    using namespace std::chrono;
    const sys_seconds instant{std::chrono::seconds(seconds)};
    // floor rounds toward the earlier day, so -1 second gives 1969-12-31 23:59:59 rather than a
    // negative time of day.
    const sys_days day = floor<days>(instant);
    const year_month_day date{day};
    const hh_mm_ss time{instant - day};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long>(time.seconds().count()));
    return text;
}

FakeClock::FakeClock(uint32_t firstTick, uint32_t tickStep, int64_t now, int64_t utcOffsetSeconds)
    : m_tick(firstTick), m_tickStep(tickStep), m_now(now), m_utcOffset(utcOffsetSeconds) {}

uint32_t FakeClock::millisecondsSinceStart() {
    // Returns the tick before stepping it: with firstTick 100 and step 10, the reads give 100,
    // 110, 120, and the sum wraps at 2^32.
    const uint32_t tick = m_tick;
    m_tick += m_tickStep;
    ++m_tickReads;
    return tick;
}

int64_t FakeClock::nowSeconds() { return m_now; }

// With the default 8-hour offset this equals m_now; with offset 0 it is m_now - 28800.
int64_t FakeClock::secondsSinceBase() { return m_now + m_utcOffset - kBaseOffsetSeconds; }

}  // namespace k3
