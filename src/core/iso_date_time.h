// Dates and times as ISO 8601 texts, the form used on the command line and the session bus.
#pragma once

#include <optional>
#include <string>

#include "core/date_time.h"

namespace qv {

// "YYYY-MM-DD" -> day number; nullopt for anything else or a date that does not exist.
std::optional<Date> parseIsoDate(const std::string& text);
// "HH:MM" or "HH:MM:SS" (24-hour) -> time; nullopt otherwise.
std::optional<Time> parseIsoTime(const std::string& text);
// "YYYY-MM-DD" / "HH:MM:SS"; blank for 0.
std::string isoDate(Date date);
std::string isoTime(Time time);
// "Sunday" ... "Saturday".
std::string weekdayName(Date date);

}  // namespace qv
