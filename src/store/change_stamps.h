// Change stamps written when a task, script item or To Do item is saved through its form:
// who saved it, when, and the identity it had when it was first saved.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "store/records.h"

namespace qv {

void stampChange(ScheduleRecord& task, const std::string& userId, const Clock& clock);
void stampChange(ScriptingRecord& item, const std::string& userId, const Clock& clock);
// A To Do item without an original identity gets the number of records then in Todo.
void stampChange(TodoRecord& item, const std::string& userId, const Clock& clock,
                 std::int64_t todoCount);

}  // namespace qv
