// What a request from outside the program's windows does to the tasks: the command line
// (quillvane-cli) and the running program's session-bus interface serve the same requests
// with these, so both follow the same rules and give the same messages.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "schedule/occurrence_preview.h"
#include "schedule/task_tables.h"
#include "store/records.h"
#include "store/store.h"
#include "store/table_descriptor.h"

namespace qv {

// Field name (as in the Schedule table, e.g. "SCH:Description", or the memo "SCH:Message")
// and its value as text.
using TaskFieldValue = std::pair<std::string, std::string>;

// What a new task holds before the request's fields, as the wizards fill a new task: due at
// `at`, every day of the week, warned when missed, a custom interval of one hour, task type
// "None", category "General".
void newTaskDefaults(ScheduleRecord& task, const Moment& at);

// The options of a choice field as a list for messages and help:
// "\"Run Program\", \"Display Message\", \"Both\" or \"None\"".
std::string fieldOptionList(const FieldDescriptor& field);

// Builds a task from field assignments on top of the new-task defaults taken at `at`. Field
// names ignore letter case; texts are cut of trailing blanks and may not exceed their width,
// a choice is one of its options written exactly, flags are 0 or 1, dates YYYY-MM-DD between
// 1801-01-01 and 2099-12-31, times HH:MM or HH:MM:SS; one-line texts hold valid UTF-8 without
// control characters, memos may hold tabs and line ends besides; SCH:ID may not be given.
// Naming one of the days (SCH:Sunday ...) or of the ordinals (SCH:Every1st ...) starts that
// set empty, so only the ones named are set. Then checkTaskFields. Nothing on success, else
// the explanation of the first bad assignment. Without SCH:Date the task takes the first day
// its schedule produces from `at`'s day.
std::optional<std::string> taskFromFields(const std::vector<TaskFieldValue>& fields,
                                          const Moment& at, ScheduleRecord& task);

// Sets one field (or memo) from its text with the checks of taskFromFields; nothing on success,
// else "bad value for SCH:... "<value, cut>": <why>". SCH:ID may not be given.
std::optional<std::string> assignTaskField(ScheduleRecord& task, const std::string& name,
                                           const std::string& value);

// The interval a Custom schedule may repeat at, as its form allows it.
inline constexpr std::int32_t kFewestEvery = 1;
inline constexpr std::int32_t kMostEvery = 999999;
// The rules between fields that taskFromFields applies once every field is set: a Custom
// schedule repeats every kFewestEvery to kMostEvery units. Nothing when the task keeps them.
std::optional<std::string> checkTaskFields(const ScheduleRecord& task);

struct [[nodiscard]] AddedTask {
    std::int32_t id = 0;
    std::string error;                  // empty on success
    std::vector<std::string> warnings;  // the task was added; these are worth telling
};

// Adds the task under the next free identity in one transaction, as a form saves a task:
// its first occurrence obeys its excepted days and time range (which may add a one-off copy).
// Warns when SCH:Date does not match the schedule type, and when a "Once" task lies before
// `asked` (the moment of the request): it is added all the same and falls due at once.
AddedTask addRequestedTask(Store& store, ScheduleRecord task, const Clock& clock,
                           const Moment& asked);

// As addRequestedTask inside a transaction the caller holds over the three tables (rolled back
// by the caller when `error` is set). A task whose SCH:ID is set is written over the stored
// task with that identity instead of added.
AddedTask saveRequestedTask(ScheduleTable& tasks, ScriptingTable& items, HolidaysTable& holidays,
                            ScheduleRecord task, const Clock& clock, const Moment& asked);

// What a change or removal of a stored task came to.
struct [[nodiscard]] TaskChange {
    enum class Result {
        Done,
        NoSuchTask,  // `error` says "no task N"
        BadField,    // a field assignment or the rules between fields refused it
        Failed,      // the store refused it: `error` holds the warning the form would show
    };
    Result result = Result::Done;
    std::string error;
    std::vector<std::string> warnings;  // the change was made; these are worth telling
};

// Changes the stored task `id` by field assignments, each with the checks of assignTaskField
// (no field twice, SCH:ID not at all), then checkTaskFields on the whole task. Unlike a new
// task's, a day or ordinal named alone changes only itself. As the task form saves a change,
// the task is stamped, its excepted days and time range are applied (replacing the one-off
// copy of an earlier moved occurrence), and it is written through the Schedule table's update
// rule, read under watch: when another station changed it since it was read, nothing is
// written and `error` is "This record was changed by another station.". A category not yet
// listed joins the Categories table in the same transaction.
// `beforeWrite` (when given) runs between the read and the write. Warns as addRequestedTask
// when SCH:Date does not match the schedule type.
TaskChange changeRequestedTask(Store& store, std::int32_t id,
                               const std::vector<TaskFieldValue>& fields, const Clock& clock,
                               const std::function<void()>& beforeWrite = {});

// Removes the stored task `id` through the Schedule table's delete rule, as its list's Delete
// does (its contact links and script items with it, in one transaction), and before it the
// one-off copy made for its moved occurrence (SCH:ExceptionLink), while that is still the copy.
TaskChange removeRequestedTask(Store& store, std::int32_t id);

// Calls `line` for each enabled task, the next one first; with `all`, for every task in the
// order of its identity (tasks without a date, disabled tasks and history records included,
// since the date key leaves out tasks without a date). Nothing on success, else why the tasks
// cannot be read.
std::optional<std::string> forEachTask(Store& store, bool all,
                                       const std::function<void(const ScheduleRecord&)>& line);

// One task as the task lists outside the windows show it.
struct TaskSummary {
    std::int32_t id = 0;
    std::string next;  // "YYYY-MM-DD HH:MM:SS" of its next occurrence
    std::string taskType;
    std::string scheduleType;
    std::string description;
    bool disabled = false;
    std::string category;
};
TaskSummary summarizeTask(const ScheduleRecord& task);

// Reads a task by identity; false when there is no such task.
bool readTask(Store& store, std::int32_t id, ScheduleRecord& task);

// Fills the preview input's task, its linked one-off copy and the holidays from the store;
// false when there is no such task.
bool readPreviewInput(Store& store, std::int32_t id, OccurrencePreviewInput& input);

}  // namespace qv
