// The schedule lists' hooks filled with the task forms.
#include "schedule/ui/task_forms_for_lists.h"

#include "schedule/task_tables.h"
#include "schedule/ui/schedule_windows.h"
#include "schedule/ui/task_forms.h"

namespace qv {

// Joins the task forms and the schedule lists in both directions: `parts` gets callbacks that call
// into `lists`, and the lists' hooks run the task forms modally on `parts`. A list's button thus
// opens a form, and a task stored there comes back through `taskStored` to refresh the lists. The
// lambdas hold both objects by reference, so each must outlive the other's use of them.
void connectScheduleLists(TaskFormParts& parts, ScheduleWindows& lists) {
    parts.calendar = [&lists](QWidget* parent, Date start, const QString& title, bool anyDay,
                              const ScheduleRecord& task) {
        return lists.Calendar(start, title.toStdString(), anyDay ? "None" : "", task, parent);
    };
    parts.openHolidays = [&lists](QWidget* parent) { lists.BrowseHolidays(parent); };
    // The script list may be wired after this: it is looked for when a form opens.
    parts.openScript = [&lists](QWidget* parent, std::int32_t taskId) {
        if (lists.forms().scripting) lists.forms().scripting(taskId, parent);
    };
    parts.scriptingAvailable = [&lists] { return static_cast<bool>(lists.forms().scripting); };
    parts.taskStored = [&lists](std::int32_t) { lists.RefreshScheduleLists(); };
    lists.forms().updateSchedule = [&parts](const ScheduleTaskRequest& request, QWidget* parent) {
        UpdateScheduleRequest form;
        form.taskId = request.taskId;
        form.day = request.day;
        form.category = request.category;
        // Declared outside the switch because `form.copy` may point at it until the modal form
        // returns.
        ScheduleRecord original;
        switch (request.action) {
            case RecordAction::Add:
                // The request keeps its default, Insert, with no copy.
                break;
            case RecordAction::Change:
                form.request = FormRequest::Change;
                break;
            case RecordAction::Delete:
                form.request = FormRequest::Delete;
                break;
            case RecordAction::Copy: {
                // The copy starts as the highlighted task, its script items coming along.
                ScheduleTable tasks(parts.store);
                // A failed open or lookup returns 0, the same result as a form closed without
                // storing.
                if (tasks.open() != StoreCode::Ok ||
                    tasks.get(ScheduleKey::KeyID, {std::int64_t{request.taskId}}) != StoreCode::Ok)
                    return std::int32_t{0};
                // Copied out because `tasks` is closed off by this case's block, before the form
                // runs.
                original = tasks.record();
                form.copy = &original;
                break;
            }
        }
        return execUpdateSchedule(parts, form, parent);
    };
    lists.forms().reschedule = [&parts](std::int32_t taskId, QWidget* parent) {
        return execSpecialEventWizard(parts, taskId, parent);
    };
}

}  // namespace qv
