#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <ctime>

namespace qv {

Moment SystemClock::moment() const {
    // The C library's local time without re-reading the time zone on every call (the monitor
    // asks several times a tick); a change of the system's time zone is picked up within a
    // minute.
    static std::atomic<std::int64_t> zoneReadAt{-1};
    timespec realtime{};
    clock_gettime(CLOCK_REALTIME, &realtime);
    timespec monotonic{};
    clock_gettime(CLOCK_MONOTONIC, &monotonic);
    const std::int64_t minute = monotonic.tv_sec / 60;
    if (zoneReadAt.exchange(minute) != minute) tzset();
    std::tm local{};
    localtime_r(&realtime.tv_sec, &local);
    return {dateFromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            timeFromHms(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                        static_cast<int>(realtime.tv_nsec / 10000000))};
}

}  // namespace qv
