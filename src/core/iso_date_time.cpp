// Dates and times as ISO 8601 texts.
#include "core/iso_date_time.h"

#include <cstdio>
#include <regex>

namespace qv {

std::optional<Date> parseIsoDate(const std::string& text) {
    static const std::regex pattern(R"((\d{4})-(\d{2})-(\d{2}))");
    std::smatch match;
    // The whole text must match, so stoi gets at most four digits and cannot fail.
    if (!std::regex_match(text, match, pattern)) return std::nullopt;
    const Date date = dateFromYmd(std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]));
    // The pattern checks only the shape; 2023-02-30 passes it and is refused here, because
    // dateFromYmd gives 0.
    if (date == 0) return std::nullopt;
    return date;
}

std::optional<Time> parseIsoTime(const std::string& text) {
    static const std::regex pattern(R"((\d{1,2}):(\d{2})(?::(\d{2}))?)");
    std::smatch match;
    if (!std::regex_match(text, match, pattern)) return std::nullopt;
    // The seconds group is unmatched in "7:05", which reads as 07:05:00; a one-digit hour is
    // accepted.
    const int seconds = match[3].matched ? std::stoi(match[3]) : 0;
    const Time time = timeFromHms(std::stoi(match[1]), std::stoi(match[2]), seconds);
    // Midnight is 1, so 0 can only mean a part out of range, such as hour 24.
    if (time == 0) return std::nullopt;
    return time;
}

std::string isoDate(Date date) {
    if (date <= 0) return {};
    const YearMonthDay ymd = ymdFromDate(date);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", ymd.year, ymd.month, ymd.day);
    return buffer;
}

std::string isoTime(Time time) {
    if (time <= 0) return {};
    const HourMinuteSecond hms = hmsFromTime(time);
    char buffer[16];
    // Hundredths are dropped, not rounded.
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hms.hour, hms.minute, hms.second);
    return buffer;
}

std::string weekdayName(Date date) {
    static const char* const kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
    // weekdayOf stays in 0..6 for every date, so the index is in range; date 0 gives "Sunday".
    return kNames[weekdayOf(date)];
}

}  // namespace qv
