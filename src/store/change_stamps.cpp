// Change stamps of tasks, script items and To Do items saved through their forms.
#include "store/change_stamps.h"

namespace qv {

// Stamps a record that is about to be saved with the user and one clock reading, so date and time
// belong to the same moment. The original identity is filled only while it is 0, so later saves
// keep the first one.
void stampChange(ScheduleRecord& task, const std::string& userId, const Clock& clock) {
    task.NetworkUser = userId;
    const Moment now = clock.moment();
    task.LastChangeDate = now.date;
    task.LastChangeTime = now.time;
    if (task.OriginalID == 0) task.OriginalID = task.ID;
}

void stampChange(ScriptingRecord& item, const std::string& userId, const Clock& clock) {
    item.NetworkUser = userId;
    const Moment now = clock.moment();
    item.LastChangeDate = now.date;
    item.LastChangeTime = now.time;
    if (item.OriginalID == 0) item.OriginalID = item.ID;
}

void stampChange(TodoRecord& item, const std::string& userId, const Clock& clock,
                 std::int64_t todoCount) {
    item.NetworkUser = userId;
    const Moment now = clock.moment();
    item.LastChangeDate = now.date;
    item.LastChangeTime = now.time;
    // The record has no ID to copy: a count of 12 gives 12.
    if (item.OriginalID == 0) item.OriginalID = static_cast<std::int32_t>(todoCount);
}

}  // namespace qv
