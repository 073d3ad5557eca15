// Record operations on tasks, their script items and holidays that the schedule rules and the
// task monitor share: storing a task held in memory, adding a copy under the next free
// identity, copying and deleting a task's script items, and the holiday look-ups.
#pragma once

#include <cstdint>

#include <string>

#include "core/date_time.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "schedule/task_script_items.h"
#include "store/records.h"
#include "store/store_status.h"
#include "store/table.h"

namespace qv {

using ScheduleTable = Table<ScheduleRecord>;
using ScriptingTable = Table<ScriptingRecord>;
using HolidaysTable = Table<HolidaysRecord>;

// Writes `task` over the stored task with the same SCH:ID. NotFound when it is gone.
StoreCode storeTask(ScheduleTable& tasks, const ScheduleRecord& task);

// AddTaskCopy: adds `task` (with its memo) as a new Schedule row under the highest SCH:ID
// plus 1 (1 for an empty table), raised further while that identity is taken. On success
// `task.ID` carries the new identity.
StoreCode AddTaskCopy(ScheduleTable& tasks, ScheduleRecord& task);

// AddTaskCopy for a task that arrives from outside the task forms (the command line, the bus,
// an import): stamped as a form's save stamps it (stampArrival), SCH:OriginalID being the
// identity it is added under. `userId` is the station's (stationUserId).
StoreCode AddArrivingTask(ScheduleTable& tasks, ScheduleRecord& task, const std::string& userId,
                          const Clock& clock);

// Installs the passes for the whole program; null removes them.
void setTaskScriptItems(TaskScriptItems* items);

// Deletes every script item of the task (DeleteScript). A failure stops the pass, which shows
// it: the store's code is returned for the caller to stop on, not to show again. NotOpen when
// no passes are installed.
StoreCode deleteScriptItems(ScriptingTable& items, std::int32_t taskId, Prompter& prompter);

// Replaces the script items under `toId` by copies of those under `fromId` (DeleteScript,
// then CopyScript), keeping SCR:Sequence and every other field. As deleteScriptItems.
StoreCode copyScriptItems(ScriptingTable& items, std::int32_t fromId, std::int32_t toId,
                          Prompter& prompter);

// Deletes the task with this identity when it exists, with its script items (a failure of
// those is shown by the pass, and the task stays deleted). Ok when it was
// already gone.
StoreCode deleteTaskAndScripts(ScheduleTable& tasks, ScriptingTable& items, std::int32_t taskId,
                               Prompter& prompter);

// CarryAnnualHolidays: moves every annual holiday dated before `today` forward a year at a
// time until it stands on or after today (29 February carries to 1 March).
StoreCode CarryAnnualHolidays(HolidaysTable& holidays, Date today);

// Whether the Holidays table holds the date.
bool isHoliday(HolidaysTable& holidays, Date date);

}  // namespace qv
