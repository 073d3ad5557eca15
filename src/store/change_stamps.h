// Change stamps written when a task, script item or To Do item is saved through its form:
// who saved it, when, and the identity it had when it was first saved.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "store/records.h"
#include "store/store.h"

namespace qv {

void stampChange(ScheduleRecord& task, const std::string& userId, const Clock& clock);
void stampChange(ScriptingRecord& item, const std::string& userId, const Clock& clock);
// A To Do item without an original identity gets the number of records then in Todo.
void stampChange(TodoRecord& item, const std::string& userId, const Clock& clock,
                 std::int64_t todoCount);

// A task or To Do item that arrives from outside its form (the command line, the bus, an
// import) is stamped as its form's save stamps it, so that a copy edited elsewhere does not
// simply win over it in a synchronisation. One that carries a change date of its own (from
// the file it came in) keeps its stamps. A task is stamped once it has its identity.
void stampArrival(ScheduleRecord& task, const std::string& userId, const Clock& clock);
void stampArrival(TodoRecord& item, const std::string& userId, const Clock& clock,
                  std::int64_t todoCount);

// The user this station's saves are stamped with, as its settings keep it in the store: the
// "UserID" setting; with "MultiUser" set and no UserID, the login name. Blank when unset.
std::string stationUserId(Store& store);

}  // namespace qv
