// The coming occurrences of one task, worked out on a scratch store in memory.
#include "schedule/occurrence_preview.h"

#include <algorithm>

#include "platform/clock.h"
#include "schedule/schedule_exceptions.h"
#include "schedule/schedule_rules.h"
#include "schedule/task_monitor.h"
#include "store/store.h"

namespace qv {
namespace {

// Enough rounds for every listed occurrence to be reached even when most are passed over;
// bounds the walk for a task that is never performed.
constexpr int kRoundsPerOccurrence = 400;

struct Scratch {
    Store store;
    ScheduleTable tasks{store};
    ScriptingTable items{store};
    HolidaysTable holidays{store};

    StoreCode open(const OccurrencePreviewInput& input) {
        StoreCode code = store.open(":memory:", StoreFileKind::Main);
        for (StoreCode next : {tasks.open(), items.open(), holidays.open()})
            if (code == StoreCode::Ok) code = next;
        if (code != StoreCode::Ok) return code;
        for (const HolidaysRecord& holiday : input.holidays)
            if ((code = holidays.add(holiday)) != StoreCode::Ok) return code;
        if ((code = tasks.add(input.task)) != StoreCode::Ok) return code;
        for (const ScheduleRecord& copy : input.linkedCopies)
            if ((code = tasks.add(copy)) != StoreCode::Ok) return code;
        return StoreCode::Ok;
    }

    // The earliest enabled task, as the monitor reads it.
    bool nextDue(ScheduleRecord& task) {
        if (tasks.set(ScheduleKey::KeyDateEnabled) != StoreCode::Ok) return false;
        if (tasks.next() != StoreCode::Ok || tasks.record().Disabled) return false;
        task = tasks.record();
        return true;
    }
};

bool passedOver(const ScheduleRecord& task, Date today, Time now) {
    if (task.SkipNextTime) return true;
    if (!task.SkipIfMissed) return false;
    Date date = today;
    Time time = now - kMissedAfter;
    if (time < 1) {
        time += kHundredthsPerDay;
        date -= 1;
    }
    return CompareDateTime(date, time, task.Date, task.Time) > 0;
}

// Moves a task on after its occurrence as the monitor does; a finished "Once" task is disabled.
StoreCode moveOn(Scratch& scratch, ScheduleRecord task, const ManualClock& clock,
                 Prompter& prompter) {
    const Date oldDate = task.Date;
    const Time oldTime = task.Time;
    const Moment now = clock.moment();
    moveOnAfterRun(task, now.date, now.time, prompter);
    if (task.Completed) {
        task.Disabled = 1;
        return storeTask(scratch.tasks, task);
    }
    task.SkipNextTime = 0;
    ShiftAdvanceWarning(task, oldDate, oldTime);
    ExceptionContext context{scratch.tasks, scratch.items, scratch.holidays, clock, prompter};
    StoreCode failure = StoreCode::Ok;
    if (!ApplyExceptions(task, false, context, &failure)) failure = storeTask(scratch.tasks, task);
    return failure;
}

}  // namespace

StoreCode previewOccurrences(const OccurrencePreviewInput& input, Prompter& prompter,
                             std::vector<PerformedOccurrence>& out) {
    Scratch scratch;
    StoreCode code = scratch.open(input);
    if (code != StoreCode::Ok) return code;
    ManualClock clock(input.fromDate, input.fromTime);
    const int rounds = std::max(1, input.count) * kRoundsPerOccurrence;
    ScheduleRecord task;
    for (int round = 0; round < rounds && static_cast<int>(out.size()) < input.count; ++round) {
        if (!scratch.nextDue(task)) break;
        // The monitor meets an overdue occurrence at the starting moment, a later one at its own.
        if (const Moment now = clock.moment();
            CompareDateTime(task.Date, task.Time, now.date, now.time) > 0) {
            Date date = task.Date;
            Time time = task.Time;
            NormalizeDateTime(date, time);
            clock.set(date, time);
        }
        const Moment now = clock.moment();
        if (!passedOver(task, now.date, now.time))
            out.push_back({now.date, now.time, task.ID != input.task.ID});
        if ((code = moveOn(scratch, task, clock, prompter)) != StoreCode::Ok) return code;
    }
    return StoreCode::Ok;
}

}  // namespace qv
