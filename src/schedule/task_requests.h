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
#include "store/records.h"
#include "store/store.h"

namespace qv {

// Field name (as in the Schedule table, e.g. "SCH:Description", or the memo "SCH:Message")
// and its value as text.
using TaskFieldValue = std::pair<std::string, std::string>;

// Builds a task from field assignments: texts are cut of trailing blanks and may not exceed
// their width, flags are 0 or 1, dates YYYY-MM-DD, times HH:MM or HH:MM:SS; fields not given
// stay blank or zero, SCH:Category is "General" unless given; SCH:ID may not be given.
// Nothing on success, else the explanation of the first bad assignment.
std::optional<std::string> taskFromFields(const std::vector<TaskFieldValue>& fields,
                                          ScheduleRecord& task);

struct AddedTask {
    std::int32_t id = 0;
    std::string error;          // empty on success
    bool dateMismatch = false;  // SCH:Date given does not match the schedule type
};

// Adds the task under the next free identity in one transaction, as a form saves a task:
// its first occurrence obeys its excepted days and time range (which may add a one-off copy).
AddedTask addRequestedTask(Store& store, ScheduleRecord task, const Clock& clock);

// Calls `line` for each enabled task, the next one first; with `all`, disabled tasks and
// history records follow. Nothing on success, else why the tasks cannot be read.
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
};
TaskSummary summarizeTask(const ScheduleRecord& task);

// Reads a task by identity; false when there is no such task.
bool readTask(Store& store, std::int32_t id, ScheduleRecord& task);

// Fills the preview input's task, its linked one-off copy and the holidays from the store;
// false when there is no such task.
bool readPreviewInput(Store& store, std::int32_t id, OccurrencePreviewInput& input);

}  // namespace qv
