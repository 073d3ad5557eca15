// Calendar steps the schedule rules share: month boundaries, ordinal weeks and the month and
// year steps of repeating tasks.
#pragma once

#include "core/date_time.h"

namespace qv {

// The 1st of the month of `date`.
Date firstOfMonth(Date date);
// The last day of the month of `date`.
Date lastOfMonth(Date date);

// The date of (year, month, day) where a day beyond the month's length carries into the
// following month(s) (31 April is 1 May). Months outside 1..12 carry into the year.
// Used where a carried date is the intended result (annual holidays).
Date carriedDate(int year, int month, int day);
// The date of (year, month, day) where a day beyond the month's length becomes the month's
// last day (31 April is 30 April; 29 February is 28 February in a common year). Months
// outside 1..12 carry into the year. Used by every monthly and yearly step of a task.
Date clampedDate(int year, int month, int day);

// `date` moved on by `months` months, keeping its day of the month where the target month
// has it and taking the target month's last day where it does not.
Date addMonthsClamped(Date date, int months);
// `date` moved on by `years` years in the same way (29 February to 28 February).
Date addYearsClamped(Date date, int years);

// Which ordinal week of its month a date lies in: 1 for days 1-7, 2 for 8-14, 3 for 15-21,
// 4 for 22-28, 0 for days 29-31.
int ordinalWeekOf(Date date);
// Whether a date is one of the last seven days of its month (the last day included).
bool inLastWeekOfMonth(Date date);

}  // namespace qv
