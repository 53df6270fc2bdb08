// The timetable works on Beijing wall-clock seconds and converts at its edges.
#include "server/feed/draw_schedule.h"

#include "draws/draw_time.h"

#include <algorithm>
#include <chrono>

namespace k3 {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
// 08:30 on the wall clock, as seconds into the day: 30600.
constexpr int64_t kFirstDrawOfDay = 8 * 3600 + 30 * 60;
constexpr int64_t kTimetableSpacing = 10 * 60;

// Midnight of the day counted as if the wall clock were UTC. The timetable adds its offsets to
// this before beijingToUtc converts the sum.
int64_t wallDayStart(const std::chrono::year_month_day& day) {
    return std::chrono::sys_seconds{std::chrono::sys_days{day}}.time_since_epoch().count();
}

}  // namespace

DrawSchedule::DrawSchedule(int64_t intervalSeconds) : m_interval(intervalSeconds) {}

// In demonstration mode the next draw comes one interval after the last one was made. On the
// timetable, lastAt is ignored.
ScheduledDraw DrawSchedule::following(const DrawPeriod& last, int64_t lastAt) const {
    const DrawPeriod period = nextPeriod(last);
    return {period, m_interval > 0 ? lastAt + m_interval : timetableTime(period)};
}

// With an interval of 30 and due at 100, a call at now 125 stamps 100, and one at now 130 stamps
// 130. On the timetable the stamp is always due.
int64_t DrawSchedule::stampFor(int64_t due, int64_t now) const {
    return m_interval > 0 && now - due >= m_interval ? now : due;
}

// Filled from the newest backwards, so the last slot is the latest timetable period at now. In
// demonstration mode, count 3, interval 30 and now 1000 give 940, 970 and 1000. A negative count
// gives an empty list.
std::vector<ScheduledDraw> DrawSchedule::recentDraws(int64_t now, int count) const {
    std::vector<ScheduledDraw> draws(static_cast<size_t>(std::max(count, 0)));
    DrawPeriod period = latestTimetablePeriod(now);
    for (size_t i = draws.size(); i-- > 0;) {
        const auto stepsBack = static_cast<int64_t>(draws.size() - 1 - i);
        draws[i] = {period, m_interval > 0 ? now - stepsBack * m_interval : timetableTime(period)};
        period = previousPeriod(period);
    }
    return draws;
}

int64_t DrawSchedule::timetableTime(const DrawPeriod& period) const {
    return beijingToUtc(wallDayStart(period.day) + kFirstDrawOfDay + (period.number - 1) * kTimetableSpacing);
}

DrawPeriod DrawSchedule::latestTimetablePeriod(int64_t now) const {
    const int64_t wall = utcToBeijing(now);
    // A floored modulo keeps times before the epoch on the right day: wall -10 gives dayStart
    // -86400.
    const int64_t dayStart = wall - ((wall % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    const std::chrono::year_month_day day{
        std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds{std::chrono::seconds(dayStart)})};
    const int64_t intoDay = wall - dayStart;
    // Before 08:30 the latest draw is the one before this day's period 1.
    if (intoDay < kFirstDrawOfDay) {
        return previousPeriod(DrawPeriod{day, 1});
    }
    // At 09:05, (2100 / 600) + 1 = 4, which is the 09:00 draw. After the day's last draw the
    // number stays capped at kDrawsPerDay.
    const int64_t number =
        std::min<int64_t>(kDrawsPerDay, (intoDay - kFirstDrawOfDay) / kTimetableSpacing + 1);
    return {day, static_cast<int>(number)};
}

}  // namespace k3
