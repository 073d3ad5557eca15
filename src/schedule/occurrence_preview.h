// The coming occurrences of one task as the monitor would perform them, worked out on a
// scratch copy so the store itself never changes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/date_time.h"
#include "platform/prompter.h"
#include "store/records.h"
#include "store/store_status.h"

namespace qv {

struct PerformedOccurrence {
    Date date = 0;
    Time time = 0;
    bool movedCopy = false;  // performed by the one-off copy of an occurrence moved off an
                             // excepted day
};

struct OccurrencePreviewInput {
    ScheduleRecord task;
    // The one-off copy the task is linked to (SCH:ExceptionLink), when it exists.
    std::vector<ScheduleRecord> linkedCopies;
    std::vector<HolidaysRecord> holidays;
    Date fromDate = 0;
    Time fromTime = 0;
    int count = 10;
};

// Runs the monitor's rules from (fromDate, fromTime) on: each due occurrence (the task's own
// and those of its one-off copies, earliest first) is performed at its moment, or at the
// starting moment when it is already overdue, unless it is passed over (SCH:SkipNextTime, or
// more than ten minutes late with SCH:SkipIfMissed); the task is then moved on with
// ComputeNextRun and ApplyExceptions. Questions the monitor would ask count as answered Yes;
// "Invalid Units" goes to `prompter`. Fills `out` with at most `count` performed occurrences
// (fewer when the task completes). Returns a store code for the scratch store.
StoreCode previewOccurrences(const OccurrencePreviewInput& input, Prompter& prompter,
                             std::vector<PerformedOccurrence>& out);

}  // namespace qv
