// Opening the task forms: the tables each holds, the request, and where the window lives.
#include "schedule/ui/task_forms.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>
#include <filesystem>

#include "schedule/ui/schedule_windows.h"
#include "schedule/ui/task_form.h"
#include "store/open_table.h"
#include "store/store_attachment.h"
#include "store/ui/form/form_pager.h"

namespace qv {

namespace {

std::unique_ptr<TaskFormTables> openTables(TaskFormParts& parts, const FormOptions& options) {
    auto tables = std::make_unique<TaskFormTables>(parts.store, parts.prompter);
    if (!OpenTable(tables->tasks, parts.prompter).ok()) return nullptr;
    FormOptions withDefaults = options;
    withDefaults.insertDefaults = &tables->defaults;
    tables->entry =
        std::make_unique<EntryForm<ScheduleRecord>>(tables->tasks, tables->rules, withDefaults);
    return tables;
}

// Shows a started form as a window of its own, inside the frame's child area when there is
// one; a form that did not start is deleted.
TaskForm* present(TaskFormParts& parts, std::unique_ptr<TaskForm> started) {
    if (!started) return nullptr;
    TaskForm* form = started.release();
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (parts.area) {
        QMdiSubWindow* sub = parts.area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(form->windowTitle());
        sub->adjustSize();
    }
    form->show();
    if (parts.area)
        parts.area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(form->parentWidget()));
    form->activateWindow();
    form->focusFirstEntry();
    return form;
}

// Runs a started form modally over `parent`; the identity of the task it stored, else 0.
std::int32_t runModal(std::unique_ptr<TaskForm> form) {
    if (!form) return 0;
    std::int32_t stored = 0;
    QObject::connect(form.get(), &TaskForm::taskStored, [&stored](int id) { stored = id; });
    form->focusFirstEntry();
    form->exec();
    return stored;
}

// A form of `kind` started on `request`; null when there is nothing to edit.
std::unique_ptr<TaskForm> startForm(TaskFormParts& parts, TaskFormKind kind,
                                    const UpdateScheduleRequest& request,
                                    QWidget* modalParent = nullptr) {
    auto tables = openTables(parts, {});
    if (!tables) return nullptr;
    const bool needsTask =
        request.request != FormRequest::Insert || kind == TaskFormKind::SpecialEventWizard;
    ScheduleRecord original;
    const ScheduleRecord* copy = request.copy;
    if (needsTask) {
        if (tables->tasks.get(ScheduleKey::KeyID, {std::int64_t{request.taskId}}) !=
            StoreCode::Ok) {
            parts.store.captureError();
            StoreWarnings(parts.prompter, &parts.store)
                .Warning(WarningKind::RecordFetchError, "Schedule");
            return nullptr;
        }
        if (kind == TaskFormKind::SpecialEventWizard) {
            original = tables->tasks.record();
            copy = &original;
        }
    }
    auto form = std::make_unique<TaskForm>(kind, parts, std::move(tables));
    if (modalParent) {
        // Parented before it starts, so that the placement it restores stays.
        form->setParent(modalParent, Qt::Dialog);
        form->setWindowModality(Qt::WindowModal);
    }
    if (!form->startTask(request.request, copy, request.day, request.category)) return nullptr;
    return form;
}

UpdateScheduleRequest insertRequest() {
    return {};
}

bool runFastAdd(TaskFormParts& parts, QWidget* parent) {
    return runModal(startForm(parts, TaskFormKind::FastAdd, insertRequest(), parent)) != 0;
}

}  // namespace

TaskForm* UpdateSchedule(TaskFormParts& parts, const UpdateScheduleRequest& request) {
    return present(parts, startForm(parts, TaskFormKind::UpdateSchedule, request));
}

TaskForm* AddProgramWizard(TaskFormParts& parts) {
    return present(parts, startForm(parts, TaskFormKind::AddProgramWizard, insertRequest()));
}

TaskForm* AddMessageWizard(TaskFormParts& parts) {
    return present(parts, startForm(parts, TaskFormKind::AddMessageWizard, insertRequest()));
}

TaskForm* AddTaskWizard(TaskFormParts& parts) {
    return present(parts, startForm(parts, TaskFormKind::AddTaskWizard, insertRequest()));
}

TaskForm* SpecialEventWizard(TaskFormParts& parts, std::int32_t taskId) {
    UpdateScheduleRequest request;
    request.taskId = taskId;
    return present(parts, startForm(parts, TaskFormKind::SpecialEventWizard, request));
}

std::int32_t execUpdateSchedule(TaskFormParts& parts, const UpdateScheduleRequest& request,
                                QWidget* parent) {
    return runModal(startForm(parts, TaskFormKind::UpdateSchedule, request, parent));
}

std::int32_t execSpecialEventWizard(TaskFormParts& parts, std::int32_t taskId, QWidget* parent) {
    UpdateScheduleRequest request;
    request.taskId = taskId;
    return runModal(startForm(parts, TaskFormKind::SpecialEventWizard, request, parent));
}

bool FastAdd(TaskFormParts& parts) {
    return runFastAdd(parts, nullptr);
}

bool ReplyWithFastAdd(const TaskFormParts& parts, QWidget* parent, const std::string& replyFolder) {
    const std::string folder = QString::fromStdString(replyFolder).trimmed().toStdString();
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        // No reply folder to go to: the reply is added in the program's own folder.
        TaskFormParts here = parts;
        here.area = nullptr;
        return runFastAdd(here, parent);
    }
    // The reply folder comes from a task: its store is opened by path and never replaces the
    // program's own, and a failure only ends the reply.
    Store replyStore;
    const StoreLocation location = storeLocationOf(folder, parts.secrets);
    const std::string path = location.onServer() ? location.server : location.file;
    if (replyStore.open(location, StoreFileKind::Main) != StoreCode::Ok) {
        StoreWarnings(parts.prompter, &replyStore).Warning(WarningKind::DiskError, path);
        return false;
    }
    // The holidays the form's exceptions are checked against are the ones it lets the user
    // define. The program's script windows work on its own store, not on this one: the reply
    // form has no "&Scripting".
    ScheduleWindowParts listParts{replyStore, parts.prompter, parts.settings,    parts.clock,
                                  folder,     nullptr,        parts.placementIni};
    listParts.secrets = parts.secrets;
    ScheduleWindows replyLists(std::move(listParts));
    TaskFormParts there{replyStore,
                        parts.prompter,
                        parts.clock,
                        parts.settings,
                        parts.sound,
                        parts.settingsIni,
                        parts.placementIni,
                        parts.startFolder,
                        nullptr,
                        parts.calendar,
                        {},
                        {},
                        {},
                        parts.chooseFile,
                        {}};
    if (parts.openHolidays) {
        there.openHolidays = [&replyLists](QWidget* window) { replyLists.BrowseHolidays(window); };
    }
    there.settingsStore = parts.settingsStore ? parts.settingsStore : &parts.store;
    there.secrets = parts.secrets;
    return runFastAdd(there, parent);
}

}  // namespace qv
