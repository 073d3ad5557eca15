// Day numbers and times of day as every table stores them.
// Date: days counted from 28 December 1800 (day 4 = 1 January 1801, 0 = no date),
//       weekday = day % 7 with 0 = Sunday.
// Time: hundredths of a second since midnight plus 1 (1 = 00:00:00.00,
//       8640000 = 23:59:59.99, 0 = no time).
#pragma once

#include <cstdint>
#include <optional>

namespace qv {

using Date = std::int32_t;
using Time = std::int32_t;

inline constexpr Time kTimeOfMidnight = 1;
inline constexpr Time kLastTimeOfDay = 8640000;
inline constexpr Time kHundredthsPerDay = 8640000;
inline constexpr Time kHundredthsPerMinute = 6000;
inline constexpr Time kHundredthsPerHour = 360000;

struct YearMonthDay {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    bool operator==(const YearMonthDay&) const = default;
};

struct HourMinuteSecond {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
    bool operator==(const HourMinuteSecond&) const = default;
};

// A date and a time of day read together (see Clock::moment).
struct Moment {
    Date date = 0;
    Time time = 0;
    bool operator==(const Moment&) const = default;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

// Day number of a calendar date; 0 when the date does not exist or lies before 1801.
Date dateFromYmd(int year, int month, int day);
// The dates every table, picture and exchange format can carry: JAN 01,1801 to DEC 31,2099.
inline constexpr Date kFirstStoredDate = 4;
Date lastStoredDate();
bool isStoredDateRange(Date date);

// Calendar date of a day number; all zero for date 0 or a negative date.
YearMonthDay ymdFromDate(Date date);
// 0 = Sunday .. 6 = Saturday.
int weekdayOf(Date date);

// Time of day from its parts; 0 when a part is out of range.
Time timeFromHms(int hour, int minute, int second = 0, int hundredths = 0);
// Parts of a time; all zero for time 0. Times past the end of the day wrap.
HourMinuteSecond hmsFromTime(Time time);

// Carries a time past 8640000 into the next day(s). A time of exactly 8640000 stays;
// negative times are left alone.
void NormalizeDateTime(Date& date, Time& time);
// -1 if (d1, t1) is earlier than (d2, t2), 1 if later, 0 if equal, after normalising copies.
int CompareDateTime(Date d1, Time t1, Date d2, Time t2);

}  // namespace qv
