// The schedule types and the date arithmetic that moves a task to its next occurrence.
#include "schedule/schedule_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "core/fixed_text.h"
#include "schedule/schedule_calendar.h"
#include "schedule/schedule_vocabulary.h"

namespace qv {
namespace {

bool anyWeekdayFlag(const ScheduleRecord& task) {
    return task.Sunday || task.Monday || task.Tuesday || task.Wednesday || task.Thursday ||
           task.Friday || task.Saturday;
}

bool anyOrdinalFlag(const ScheduleRecord& task) {
    return task.Every1st || task.Every2nd || task.Every3rd || task.Every4th || task.EveryLast;
}

bool ordinalWeekSelected(const ScheduleRecord& task, Date date) {
    switch (ordinalWeekOf(date)) {
        case 1:
            return task.Every1st != 0;
        case 2:
            return task.Every2nd != 0;
        case 3:
            return task.Every3rd != 0;
        case 4:
            return task.Every4th != 0;
        default:
            return false;
    }
}

// One step of "Day of Week" and "Day of Month": the next selected weekday, or the next day
// when no weekday is selected.
void stepToSelectedWeekday(ScheduleRecord& task) {
    const bool any = anyWeekdayFlag(task);
    do {
        task.Date += 1;
    } while (any && !weekdayFlagSet(task, task.Date));
}

// Steps a date-only rule while the date is on or before the reference. A step that leaves the
// calendar (no date) ends the walk rather than looping on day 0.
template <typename Step>
void stepWhileNotAfter(ScheduleRecord& task, Date refDate, Step step) {
    while (task.Date <= refDate) {
        const Date next = step(task.Date);
        if (next <= task.Date) return;
        task.Date = next;
    }
}

// "Day of Month" without Month End. The ordinal weeks are days 1-7, 8-14, 15-21 and 22-28;
// "Last" is the last seven days of the month, its last day included.
void nextDayOfMonth(ScheduleRecord& task, Date refDate) {
    for (;;) {
        stepToSelectedWeekday(task);
        if (task.Date <= refDate) continue;
        if (!anyOrdinalFlag(task)) return;
        if (ordinalWeekSelected(task, task.Date)) return;
        if (task.EveryLast && inLastWeekOfMonth(task.Date)) return;
    }
}

// Custom minutes and hours: the first occurrence not before the reference. Whole runs of
// intervals are skipped arithmetically so that a long-idle task costs the same as a fresh one;
// the last few steps are taken one by one so the result is exactly that of stepping.
void nextByInterval(ScheduleRecord& task, Date refDate, Time refTime, std::int64_t step) {
    Date rd = refDate;
    Time rt = refTime;
    NormalizeDateTime(rd, rt);
    const std::int64_t gap = (static_cast<std::int64_t>(rd) - task.Date) * kHundredthsPerDay +
                             (static_cast<std::int64_t>(rt) - task.Time);
    if (gap > 2 * step) {
        const std::int64_t whole = (gap / step - 1) * step;
        std::int64_t time = task.Time + whole;
        if (time > kLastTimeOfDay) {
            const std::int64_t days = (time - 1) / kHundredthsPerDay;
            time -= days * kHundredthsPerDay;
            task.Date += static_cast<Date>(days);
        }
        task.Time = static_cast<Time>(time);
    }
    while (CompareDateTime(task.Date, task.Time, refDate, refTime) < 0) {
        std::int64_t time = task.Time + step;
        const std::int64_t days = step / kHundredthsPerDay;
        time -= days * kHundredthsPerDay;
        task.Date += static_cast<Date>(days);
        task.Time = static_cast<Time>(time);
        NormalizeDateTime(task.Date, task.Time);
    }
}

// Custom days and weeks: jump straight past the reference.
void nextByDays(ScheduleRecord& task, Date refDate, std::int64_t stepDays) {
    if (task.Date > refDate) return;
    const std::int64_t steps = (static_cast<std::int64_t>(refDate) - task.Date) / stepDays + 1;
    task.Date = static_cast<Date>(task.Date + steps * stepDays);
}

void nextCustom(ScheduleRecord& task, Date refDate, Time refTime, Prompter& prompter) {
    if (task.Every < 1) task.Every = 1;
    const std::int64_t every = task.Every;
    switch (everyUnitOf(task)) {
        case EveryUnit::Minute:
            nextByInterval(task, refDate, refTime, every * kHundredthsPerMinute);
            break;
        case EveryUnit::Hour:
            nextByInterval(task, refDate, refTime, every * kHundredthsPerHour);
            break;
        case EveryUnit::Day:
            nextByDays(task, refDate, every);
            break;
        case EveryUnit::Week:
            nextByDays(task, refDate, every * 7);
            break;
        case EveryUnit::Month:
            stepWhileNotAfter(task, refDate,
                              [&](Date d) { return addMonthsClamped(d, task.Every); });
            break;
        case EveryUnit::Year:
            stepWhileNotAfter(task, refDate,
                              [&](Date d) { return addYearsClamped(d, task.Every); });
            break;
        case EveryUnit::Other:
            prompter.ask({kInvalidUnitsCaption, kInvalidUnitsText, BoxIcon::Exclamation, kButtonOk,
                          kButtonOk});
            if (task.Date <= refDate) task.Date = refDate + 1;
            break;
    }
}

}  // namespace

bool weekdayFlagSet(const ScheduleRecord& task, Date date) {
    switch (weekdayOf(date)) {
        case 0:
            return task.Sunday != 0;
        case 1:
            return task.Monday != 0;
        case 2:
            return task.Tuesday != 0;
        case 3:
            return task.Wednesday != 0;
        case 4:
            return task.Thursday != 0;
        case 5:
            return task.Friday != 0;
        default:
            return task.Saturday != 0;
    }
}

void ComputeNextRun(ScheduleRecord& task, Date refDate, Time refTime, Prompter& prompter) {
    const ScheduleType type = scheduleTypeOf(task);
    if (type == ScheduleType::Once) {
        task.Completed = 1;
        return;
    }
    // A task without a date has nothing to step from; it starts from the reference.
    if (task.Date <= 0) task.Date = refDate;
    switch (type) {
        case ScheduleType::Monthly:
            stepWhileNotAfter(task, refDate, [](Date d) { return addMonthsClamped(d, 1); });
            break;
        case ScheduleType::Yearly:
            stepWhileNotAfter(task, refDate, [](Date d) { return addYearsClamped(d, 1); });
            break;
        case ScheduleType::DayOfWeek:
            while (task.Date <= refDate) stepToSelectedWeekday(task);
            break;
        case ScheduleType::DayOfMonth:
            if (task.LastDayofMonth)
                task.Date = lastOfMonth(std::max(task.Date, refDate + 1));
            else
                nextDayOfMonth(task, refDate);
            break;
        default:  // Custom, and any other type, repeat by their interval
            nextCustom(task, refDate, refTime, prompter);
            break;
    }
}

void moveOnAfterRun(ScheduleRecord& task, Date today, Time now, Prompter& prompter) {
    const Date handledDate = task.Date;
    const Time handledTime = task.Time;
    if (task.Date < today && task.SkipIfMissed)
        ComputeNextRun(task, today, 0, prompter);
    else
        ComputeNextRun(task, today, now, prompter);
    if (!task.Completed && CompareDateTime(task.Date, task.Time, handledDate, handledTime) <= 0)
        ComputeNextRun(task, task.Date, task.Time + 1, prompter);
}

// Mirrors the steps of ComputeNextRun: a rule without weekdays steps through every day, and
// "Day of Month" without ordinals takes every selected weekday, so those dates match too.
bool DateMatchesSchedule(const ScheduleRecord& task, Date date) {
    if (date == 0) date = task.Date;
    const bool weekdayAllowed = !anyWeekdayFlag(task) || weekdayFlagSet(task, date);
    if (scheduleTypeOf(task) == ScheduleType::DayOfWeek) return weekdayAllowed;
    if (scheduleTypeOf(task) != ScheduleType::DayOfMonth) return true;
    if (task.LastDayofMonth) return date == lastOfMonth(date);
    if (!weekdayAllowed) return false;
    if (!anyOrdinalFlag(task) || ordinalWeekSelected(task, date)) return true;
    return task.EveryLast != 0 && inLastWeekOfMonth(date);
}

Date firstScheduledDate(const ScheduleRecord& task, Date from) {
    constexpr int kSearchDays = 366 + 31;
    for (Date date = from; date < from + kSearchDays; ++date)
        if (DateMatchesSchedule(task, date)) return date;
    return from;
}

void ShiftAdvanceWarning(ScheduleRecord& task, Date oldDate, Time oldTime) {
    task.AdvanceWarned = 0;
    if (task.AdvanceWarnDate == 0 && task.AdvanceWarnTime == 0) return;
    const Date dateOffset = task.AdvanceWarnDate != 0 ? task.AdvanceWarnDate - oldDate : 0;
    const Time timeOffset = task.AdvanceWarnTime != 0 ? task.AdvanceWarnTime - oldTime : 0;
    task.AdvanceWarnDate = task.Date + dateOffset;
    task.AdvanceWarnTime = task.Time + timeOffset;
    // A warning whose time of day slid past midnight belongs to the neighbouring day.
    NormalizeDateTime(task.AdvanceWarnDate, task.AdvanceWarnTime);
    while (task.AdvanceWarnTime < 1 && task.AdvanceWarnDate > 1) {
        task.AdvanceWarnTime += kHundredthsPerDay;
        task.AdvanceWarnDate -= 1;
    }
}

}  // namespace qv
