// Excepted days and time ranges: moving or passing over an occurrence that falls on one, with a
// one-off copy of the task for a moved occurrence.
#pragma once

#include "platform/clock.h"
#include "platform/prompter.h"
#include "schedule/task_tables.h"
#include "store/store.h"

namespace qv {

// The tables and seams ApplyExceptions works with. The tables are opened by the caller.
struct ExceptionContext {
    ScheduleTable& tasks;
    ScriptingTable& items;
    HolidaysTable& holidays;
    const Clock& clock;
    Prompter& prompter;
};

// Whether `candidate` is still the one-off copy made for a moved occurrence of the task (or of
// another copy of it) `copy`: once that copy has been deleted its identity can be given to an
// unrelated task, so the task under an old link is checked before it is deleted.
bool isCopyOf(const ScheduleRecord& candidate, const ScheduleRecord& copy);

inline constexpr int kDaySearchLimit = 366;
inline constexpr int kTimeRangeStepLimit = 100;

// Applies the task's exception settings to the occurrence now in SCH:Date/SCH:Time. Returns
// true when it has stored the task record itself (the caller must not store it again), false
// when the caller still has to. A "Once" task loses its exception settings. With shift "Next
// Day" or "Previous Day" the recurring task is stored at its excepted date with
// SCH:SkipNextTime set, and a "Once" copy (with copies of the task's script items) is added
// at the moved date, to run there; `task` is then that copy. With `replaceOldCopy` the copy made
// for an earlier occurrence is deleted. Store failures end the operation with the store's error
// kept in `context.tasks.store()`; `storeFailure` (when given) receives the failing code.
bool ApplyExceptions(ScheduleRecord& task, bool replaceOldCopy, ExceptionContext& context,
                     StoreCode* storeFailure = nullptr);

// The same for a task its caller stores itself (a form saving it under watch): the task is
// never written here and `task` is left as it must be stored, at its excepted date and
// linked to the moved occurrence's copy; only the copy, its script items and the removal of
// the earlier copy are written through `context`.
void ApplyExceptionsForSave(ScheduleRecord& task, bool replaceOldCopy, ExceptionContext& context,
                            StoreCode* storeFailure = nullptr);

}  // namespace qv
