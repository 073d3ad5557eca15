// Real time between two readings of the local wall clock, across daylight-saving changes.
#pragma once

#include <cstdint>

#include "core/date_time.h"

namespace qv {

// Seconds since the epoch of a local wall-clock moment in the process's time zone (TZ). A
// moment the clock jumped over (the hour skipped when daylight-saving time begins) is the
// instant of the jump: that is when the wall clock first passed it. A moment the clock shows
// twice (when daylight-saving time ends) is one of the two, as the C library picks.
std::int64_t epochSecondsOfLocal(Moment local);

// Hundredths of a second of real time from `from` to `to` (negative when `to` is earlier).
std::int64_t realHundredthsBetween(Moment from, Moment to);

}  // namespace qv
