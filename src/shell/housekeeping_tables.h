// The table walks behind housekeeping: removing tasks by a flag and emptying the To Do list,
// with the "Cannot Remove ..." messages for read and delete errors.
#pragma once

namespace qv {

class Prompter;
class Store;

enum class TaskSelection { Disabled, Completed };

// Reads every task in SCH:KeyDateEnabled order and deletes each disabled or completed one
// through the Schedule delete rule (its links and script items go with it). A read error ends
// the walk, a delete error does not; both show "Cannot Remove History".
void removeScheduleRows(Store& store, Prompter& prompter, TaskSelection selection);
// Deletes every Todo row; errors show "Cannot Remove To Do List".
void removeTodoRows(Store& store, Prompter& prompter);

}  // namespace qv
