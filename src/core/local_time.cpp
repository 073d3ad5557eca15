#include "core/local_time.h"

#include <ctime>

namespace qv {
namespace {

std::tm wallFields(Moment local) {
    const YearMonthDay ymd = ymdFromDate(local.date);
    const HourMinuteSecond hms = hmsFromTime(local.time);
    std::tm tm{};
    tm.tm_year = ymd.year - 1900;
    tm.tm_mon = ymd.month - 1;
    tm.tm_mday = ymd.day;
    tm.tm_hour = hms.hour;
    tm.tm_min = hms.minute;
    tm.tm_sec = hms.second;
    tm.tm_isdst = -1;
    return tm;
}

// The wall clock at an instant, counted in seconds as if it were UTC.
std::int64_t wallSecondsAt(std::time_t instant) {
    std::tm tm{};
    localtime_r(&instant, &tm);
    return timegm(&tm);
}

}  // namespace

std::int64_t epochSecondsOfLocal(Moment local) {
    std::tm fields = wallFields(local);
    std::tm asUtc = fields;
    const std::int64_t wall = timegm(&asUtc);
    tzset();
    const std::time_t instant = mktime(&fields);
    if (wallSecondsAt(instant) == wall) return instant;
    // Not on the wall clock: it jumped over this moment. Find the first instant whose wall
    // time is at or past it; offsets from UTC stay within 15 hours.
    std::int64_t low = wall - 15 * 3600, high = wall + 15 * 3600;
    while (low < high) {
        const std::int64_t mid = low + (high - low) / 2;
        if (wallSecondsAt(static_cast<std::time_t>(mid)) >= wall)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

std::int64_t realHundredthsBetween(Moment from, Moment to) {
    const auto subsecond = [](Time time) { return time > 0 ? (time - 1) % 100 : 0; };
    return (epochSecondsOfLocal(to) - epochSecondsOfLocal(from)) * 100 + subsecond(to.time) -
           subsecond(from.time);
}

}  // namespace qv
