// Calendar steps the schedule rules share.
#include "schedule/schedule_calendar.h"

namespace qv {
namespace {

// Folds a month number outside 1..12 into the year.
void carryMonth(int& year, int& month) {
    const int zeroBased = month - 1;
    // Division truncates towards zero, so negative values are rounded down by hand. Month 0 gives
    // -1, a shift of -1 and month 12 of the year before; month 14 gives a shift of 1 and month 2.
    const int yearShift = zeroBased >= 0 ? zeroBased / 12 : -((11 - zeroBased) / 12);
    year += yearShift;
    month = zeroBased - yearShift * 12 + 1;
}

}  // namespace

Date firstOfMonth(Date date) {
    const YearMonthDay ymd = ymdFromDate(date);
    return date - (ymd.day - 1);
}

Date lastOfMonth(Date date) {
    const YearMonthDay ymd = ymdFromDate(date);
    return date + (daysInMonth(ymd.year, ymd.month) - ymd.day);
}

Date carriedDate(int year, int month, int day) {
    carryMonth(year, month);
    const Date first = dateFromYmd(year, month, 1);
    // Without this test, a failed conversion would yield a small but plausible date.
    if (first == 0) return 0;
    return first + (day - 1);
}

Date clampedDate(int year, int month, int day) {
    carryMonth(year, month);
    // The length is looked up after the carry, when the month is within 1 to 12.
    const int length = daysInMonth(year, month);
    return dateFromYmd(year, month, day > length ? length : day);
}

Date addMonthsClamped(Date date, int months) {
    const YearMonthDay ymd = ymdFromDate(date);
    // Repeated steps lose the original day: 31 January becomes 28 February, then 28 March.
    return clampedDate(ymd.year, ymd.month + months, ymd.day);
}

Date addYearsClamped(Date date, int years) {
    const YearMonthDay ymd = ymdFromDate(date);
    return clampedDate(ymd.year + years, ymd.month, ymd.day);
}

int ordinalWeekOf(Date date) {
    const int day = ymdFromDate(date).day;
    return day <= 28 ? (day - 1) / 7 + 1 : 0;
}

bool inLastWeekOfMonth(Date date) {
    // In a 31-day month, the 25th is 6 days from the end and passes; the 24th is 7 and does not.
    return lastOfMonth(date) - date < 7;
}

}  // namespace qv
