// Wiring of the task forms into the frame, the tray and the message windows.
#include "task_windows.h"

#include <QMdiArea>

#include "messaging/ui/message_windows.h"
#include "monitor_wiring.h"
#include "platform/sound/qt_sound.h"
#include "schedule/task_tables.h"
#include "schedule/ui/schedule_windows.h"
#include "schedule/ui/task_form.h"
#include "schedule/ui/task_forms.h"
#include "shell/ui/main_frame.h"
#include "shell/window_placement.h"

namespace qv {

struct TaskWindows::Parts {
    Parts(Store& store, Prompter& prompter, const Clock& clock, const Settings& settings,
          const std::string& settingsIni, const std::string& dataFolder, MainFrame& frame)
        : form{store,
               prompter,
               clock,
               settings,
               sound,
               settingsIni,
               std::string(kPositionIniName),
               dataFolder,
               frame.childArea()} {}
    QtSound sound;
    TaskFormParts form;
};

TaskWindows::TaskWindows(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

TaskWindows::~TaskWindows() = default;

TaskFormParts& TaskWindows::parts() {
    return parts_->form;
}

namespace {

// The schedule lists open the task forms; the forms use the lists' calendar and holidays and
// have the open lists redisplay what they stored.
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
        ScheduleRecord original;
        switch (request.action) {
            case RecordAction::Add:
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
                if (tasks.open() != StoreCode::Ok ||
                    tasks.get(ScheduleKey::KeyID, {std::int64_t{request.taskId}}) != StoreCode::Ok)
                    return std::int32_t{0};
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

}  // namespace

std::unique_ptr<TaskWindows> wireTaskWindows(Store& store, Prompter& prompter, const Clock& clock,
                                             const Settings& settings,
                                             const std::string& settingsIni,
                                             const std::string& dataFolder, MainFrame& frame,
                                             MonitorWiring* monitor, ScheduleWindows* lists) {
    std::unique_ptr<TaskWindows> windows(new TaskWindows(std::make_unique<TaskWindows::Parts>(
        store, prompter, clock, settings, settingsIni, dataFolder, frame)));
    TaskFormParts& parts = windows->parts();
    frame.setCommandHandler(FrameCommand::AddMessage, [&parts] { AddMessageWizard(parts); });
    frame.setCommandHandler(FrameCommand::AddProgram, [&parts] { AddProgramWizard(parts); });
    frame.setCommandHandler(FrameCommand::GenericAdd, [&parts] { AddTaskWizard(parts); });
    // Forms still open when the program ends are cancelled while their tables are open.
    QObject::connect(&frame, &MainFrame::releasingTables, &frame, [&frame] {
        for (TaskForm* form : frame.childArea()->findChildren<TaskForm*>()) form->reject();
    });
    if (lists) connectScheduleLists(parts, *lists);
    if (monitor) {
        monitor->messageWindows().setReplyHandler(
            [&parts](QWidget* window, const std::string& folder) {
                ReplyWithFastAdd(parts, window, folder);
            });
    }
    return windows;
}

}  // namespace qv
