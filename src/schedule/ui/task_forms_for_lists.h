// The task forms behind the schedule lists: Add, Edit, Copy and Reschedule of the lists open
// them, and they use the lists' calendar, holidays list and script list.
#pragma once

namespace qv {

class ScheduleWindows;
struct TaskFormParts;

// Fills the lists' form hooks with the task forms (run modally over the list) and the forms'
// calendar, holidays, scripting and refresh hooks with the lists'. Both must outlive the
// windows they open.
void connectScheduleLists(TaskFormParts& parts, ScheduleWindows& lists);

}  // namespace qv
