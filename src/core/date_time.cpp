// Calendar arithmetic for the stored day numbers and times.
#include "core/date_time.h"

namespace qv {
namespace {

// Days from 1 March of year 0 (proleptic Gregorian) to a civil date; the usual
// era-based algorithm, exact for every date we handle.
constexpr long daysFromCivil(long y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts a leap day last in
    // its year.
    y -= m <= 2;
    // Rounds down for negative years too, where plain division would round towards zero.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March. For 28 December the month index is 9, (153 * 9 + 2) /
    // 5 is 275, and 275 + 28 - 1 gives 302.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe);
}

// The inverse of daysFromCivil().
YearMonthDay civilFromDays(long z) {
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. Day 1460 of an era is a 29 February: 1460 -
    // 1 = 1459 gives year 3, not 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Day 302 gives month index 9, and 302 - 275 + 1 gives back the 28th of December.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Day 0 of the stored numbering is 28 December 1800.
constexpr long kEpoch = daysFromCivil(1800, 12, 28);

}  // namespace

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the table index below within 0 to 11.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

Date dateFromYmd(int year, int month, int day) {
    // The month is tested before daysInMonth() is asked. 29 February 2023 gives 0, while 1 January
    // 1801 gives 4.
    if (year < 1801 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month))
        return 0;
    return static_cast<Date>(
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpoch);
}

YearMonthDay ymdFromDate(Date date) {
    if (date <= 0) return {};
    return civilFromDays(kEpoch + date);
}

int weekdayOf(Date date) {
    // In C++ the remainder of a negative number is negative: -1 % 7 is -1, and adding 7 makes it
    // 6, a Saturday.
    return ((date % 7) + 7) % 7;
}

Time timeFromHms(int hour, int minute, int second, int hundredths) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        hundredths < 0 || hundredths > 99)
        return 0;
    // The final 1 keeps midnight apart from 0, the answer for bad parts. 14:30 becomes 5040000 +
    // 180000 + 1 = 5220001.
    return hour * kHundredthsPerHour + minute * kHundredthsPerMinute + second * 100 + hundredths +
           1;
}

HourMinuteSecond hmsFromTime(Time time) {
    if (time <= 0) return {};
    // Removes that 1 before splitting, so 8640001 wraps to 00:00:00.00.
    const int t = (time - 1) % kHundredthsPerDay;
    return {t / kHundredthsPerHour, t / kHundredthsPerMinute % 60, t / 100 % 60, t % 100};
}

void NormalizeDateTime(Date& date, Time& time) {
    // Loops because a time may run over by several days: 17280001 becomes time 1 two days later.
    while (time > kLastTimeOfDay) {
        time -= kHundredthsPerDay;
        date += 1;
    }
}

int CompareDateTime(Date d1, Time t1, Date d2, Time t2) {
    // Day 10 at 8640001 thus equals day 11 at 1.
    NormalizeDateTime(d1, t1);
    NormalizeDateTime(d2, t2);
    if (d1 != d2) return d1 < d2 ? -1 : 1;
    if (t1 != t2) return t1 < t2 ? -1 : 1;
    return 0;
}

}  // namespace qv

namespace qv {

Date lastStoredDate() {
    return dateFromYmd(2099, 12, 31);
}

bool isStoredDateRange(Date date) {
    // The upper limit is day 109211. Date 0, meaning no date, is outside the range.
    return date >= kFirstStoredDate && date <= lastStoredDate();
}

}  // namespace qv
