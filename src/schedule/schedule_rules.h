// When a task runs next: the schedule types, the match test the forms and the calendar use,
// and the advance warning that travels with an occurrence. Pure record arithmetic; the only
// outside effect is the "Invalid Units" box of a custom task without a usable unit.
#pragma once

#include "core/date_time.h"
#include "platform/prompter.h"
#include "store/records.h"

namespace qv {

inline constexpr const char* kInvalidUnitsCaption = "Invalid Units";
inline constexpr const char* kInvalidUnitsText =
    "Custom repetition is not set up properly.  Select units.";

// Moves SCH:Date (and, for minute and hour units, SCH:Time) to the next occurrence after
// (refDate, refTime). Sets SCH:Completed for a "Once" task, raises SCH:Every below 1 to 1 for a
// custom task, and shows "Invalid Units" through `prompter` when a custom task has no known
// unit. Monthly and yearly steps that land on a day the target month lacks take the month's
// last day. Does not store the record.
void ComputeNextRun(ScheduleRecord& task, Date refDate, Time refTime, Prompter& prompter);

// Moves a task that has just come due at (today, now) on to its next occurrence, as the monitor
// does after a run: from (today, 0) when the occurrence was missed on an earlier day and
// SCH:SkipIfMissed is set, else from (today, now). A minute or hour interval that lands exactly
// on (today, now) would leave the occurrence just handled in place, due again at the next
// tick; it is then moved on by one more step.
void moveOnAfterRun(ScheduleRecord& task, Date today, Time now, Prompter& prompter);

// Whether `date` (0 = the task's own SCH:Date) is a valid occurrence date for the task.
bool DateMatchesSchedule(const ScheduleRecord& task, Date date = 0);

// The date a new task takes when none is given: the first day from `from` on that its schedule
// produces (DateMatchesSchedule); `from` itself when no day within a year and a month does.
Date firstScheduledDate(const ScheduleRecord& task, Date from);

// Moves the advance warning along with an occurrence that has moved from (oldDate, oldTime)
// to the task's present SCH:Date/SCH:Time, keeping its distance before the occurrence, and
// clears SCH:AdvanceWarned. A task without a warning (both parts 0) keeps none.
void ShiftAdvanceWarning(ScheduleRecord& task, Date oldDate, Time oldTime);

// Whether the weekday flag of `date` is set on the task.
bool weekdayFlagSet(const ScheduleRecord& task, Date date);

}  // namespace qv
