// Record operations on tasks, script items and holidays shared by the rules and the monitor.
#include "schedule/task_tables.h"

#include <vector>

#include "schedule/schedule_calendar.h"
#include "store/change_stamps.h"

namespace qv {

// Writes here follow a keyed read or a walk: get() or next() leaves a row in record(), and put()
// or remove() then acts on that row. Script items are reached only through one installed pointer
// shared by the copy and delete calls, which report NotOpen while it is null. Deleting a task
// removes its row first and its script items second. The yearly carry collects the past annual
// holidays, then rereads and rewrites them one by one.
StoreCode storeTask(ScheduleTable& tasks, const ScheduleRecord& task) {
    const StoreCode found = tasks.get(ScheduleKey::KeyID, {std::int64_t{task.ID}});
    if (found != StoreCode::Ok) return found;
    tasks.record() = task;
    return tasks.put();
}

namespace {

// With `originalFollows`, a task without SCH:OriginalID takes the identity it is added under.
StoreCode addUnderNextIdentity(ScheduleTable& tasks, ScheduleRecord& task, bool originalFollows) {
    std::int32_t id = 1;
    if (tasks.set(ScheduleKey::KeyID) == StoreCode::Ok && tasks.previous() == StoreCode::Ok)
        id = tasks.record().ID + 1;
    const bool follows = originalFollows && task.OriginalID == 0;
    for (;;) {
        ScheduleRecord copy = task;
        copy.ID = id;
        if (follows) copy.OriginalID = id;
        const StoreCode added = tasks.add(copy);
        if (added == StoreCode::Ok) {
            task.ID = id;
            task.OriginalID = copy.OriginalID;
            return added;
        }
        if (added != StoreCode::DuplicateKey) return added;
        ++id;
    }
}

}  // namespace

StoreCode AddTaskCopy(ScheduleTable& tasks, ScheduleRecord& task) {
    return addUnderNextIdentity(tasks, task, false);
}

StoreCode AddArrivingTask(ScheduleTable& tasks, ScheduleRecord& task, const std::string& userId,
                          const Clock& clock) {
    const bool stamped = task.LastChangeDate != 0;
    stampArrival(task, userId, clock);
    return addUnderNextIdentity(tasks, task, !stamped);
}

namespace {

// Not owned: the installer keeps the object alive until another one or null replaces it.
TaskScriptItems* installedScriptItems = nullptr;

StoreCode notInstalled(ScriptingTable& items) {
    return items.store().fail(StoreCode::NotOpen, "Script items cannot be reached");
}

// What a script pass that stopped on a failure (shown by the pass) comes to: the store's code.
StoreCode passStopped(ScriptingTable& items) {
    const StoreCode code = items.store().lastError().code;
    return code != StoreCode::Ok ? code : items.store().fail(StoreCode::StoreSpecific);
}

}  // namespace

void setTaskScriptItems(TaskScriptItems* items) {
    installedScriptItems = items;
}

StoreCode deleteScriptItems(ScriptingTable& items, std::int32_t taskId, Prompter& prompter) {
    if (installedScriptItems == nullptr) return notInstalled(items);
    if (!installedScriptItems->DeleteScript(items.store(), taskId, prompter))
        return passStopped(items);
    return StoreCode::Ok;
}

StoreCode copyScriptItems(ScriptingTable& items, std::int32_t fromId, std::int32_t toId,
                          Prompter& prompter) {
    if (installedScriptItems == nullptr) return notInstalled(items);
    // A reused identity may still carry items of an earlier task: they go first.
    if (!installedScriptItems->DeleteScript(items.store(), toId, prompter) ||
        !installedScriptItems->CopyScript(items.store(), fromId, toId, prompter))
        return passStopped(items);
    return StoreCode::Ok;
}

StoreCode deleteTaskAndScripts(ScheduleTable& tasks, ScriptingTable& items, std::int32_t taskId,
                               Prompter& prompter) {
    const StoreCode found = tasks.get(ScheduleKey::KeyID, {std::int64_t{taskId}});
    if (found == StoreCode::NotFound) return StoreCode::Ok;
    if (found != StoreCode::Ok) return found;
    const StoreCode removed = tasks.remove();
    if (removed != StoreCode::Ok) return removed;
    // The task is gone, and a pass that stopped has shown why its script is not: there is
    // nothing left for the caller to undo, repeat or tell.
    (void)deleteScriptItems(items, taskId, prompter);
    return StoreCode::Ok;
}

StoreCode CarryAnnualHolidays(HolidaysTable& holidays, Date today) {
    // Rows are changed after the walk: a changed date moves the row within the key being read.
    std::vector<HolidaysRecord> moved;
    StoreCode code = holidays.set(HolidaysKey::KeyHolidayDate);
    if (code != StoreCode::Ok) return code;
    while ((code = holidays.next()) == StoreCode::Ok) {
        const HolidaysRecord& row = holidays.record();
        // The key runs by ascending date, so the first row on or after today ends the walk.
        if (row.HolidayDate >= today) break;
        if (row.Annual) moved.push_back(row);
    }
    if (code != StoreCode::Ok && code != StoreCode::NoRecord) return code;
    for (const HolidaysRecord& row : moved) {
        code = holidays.get(HolidaysKey::KeyHolidayDate, {std::int64_t{row.HolidayDate}});
        if (code != StoreCode::Ok) return code;
        HolidaysRecord& record = holidays.record();
        // With today 2025-03-10, 2022-12-25 steps through 2023 and 2024 to 2025-12-25. Each step
        // starts from the date just reached, so a 29 February that became 1 March stays there.
        while (record.HolidayDate < today) {
            const YearMonthDay ymd = ymdFromDate(record.HolidayDate);
            const Date next = carriedDate(ymd.year + 1, ymd.month, ymd.day);
            // Guards against an endless loop should the carried date not lie later.
            if (next <= record.HolidayDate) break;
            record.HolidayDate = next;
        }
        code = holidays.put();
        // Two annual rows that land on the same date: the later one keeps its old date.
        if (code != StoreCode::Ok && code != StoreCode::DuplicateKey) return code;
    }
    return StoreCode::Ok;
}

// A failed read answers false too, just like a date that is not in the table.
bool isHoliday(HolidaysTable& holidays, Date date) {
    return holidays.get(HolidaysKey::KeyHolidayDate, {std::int64_t{date}}) == StoreCode::Ok;
}

}  // namespace qv
