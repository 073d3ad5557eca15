// Opening the task forms: the tables each holds, the request, and where the window lives.
#include "schedule/ui/task_forms.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "schedule/ui/task_form.h"
#include "store/open_table.h"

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
TaskForm* present(TaskFormParts& parts, TaskForm* form, bool started) {
    if (!started) {
        delete form;
        return nullptr;
    }
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (parts.area) {
        QMdiSubWindow* sub = parts.area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(form->windowTitle());
        sub->adjustSize();
    }
    form->show();
    return form;
}

TaskForm* openWizard(TaskFormParts& parts, TaskFormKind kind) {
    auto tables = openTables(parts, {});
    if (!tables) return nullptr;
    auto* form = new TaskForm(kind, parts, std::move(tables));
    return present(parts, form, form->startTask(FormRequest::Insert, nullptr, 0));
}

bool runFastAdd(TaskFormParts& parts, QWidget* parent) {
    auto tables = openTables(parts, {});
    if (!tables) return false;
    TaskForm form(TaskFormKind::FastAdd, parts, std::move(tables));
    if (parent) {
        form.setParent(parent, Qt::Dialog);
        form.setWindowModality(Qt::WindowModal);
    }
    if (!form.startTask(FormRequest::Insert, nullptr, 0)) return false;
    return form.exec() == QDialog::Accepted;
}

}  // namespace

TaskForm* UpdateSchedule(TaskFormParts& parts, FormRequest request, std::int32_t taskId,
                         const ScheduleRecord* copy, Date selectedDay) {
    auto tables = openTables(parts, {});
    if (!tables) return nullptr;
    if (request != FormRequest::Insert &&
        tables->tasks.get(ScheduleKey::KeyID, {std::int64_t{taskId}}) != StoreCode::Ok) {
        parts.store.captureError();
        StoreWarnings(parts.prompter, &parts.store)
            .Warning(WarningKind::RecordFetchError, "Schedule");
        return nullptr;
    }
    auto* form = new TaskForm(TaskFormKind::UpdateSchedule, parts, std::move(tables));
    return present(parts, form, form->startTask(request, copy, selectedDay));
}

TaskForm* AddProgramWizard(TaskFormParts& parts) {
    return openWizard(parts, TaskFormKind::AddProgramWizard);
}

TaskForm* AddMessageWizard(TaskFormParts& parts) {
    return openWizard(parts, TaskFormKind::AddMessageWizard);
}

TaskForm* AddTaskWizard(TaskFormParts& parts) {
    return openWizard(parts, TaskFormKind::AddTaskWizard);
}

TaskForm* SpecialEventWizard(TaskFormParts& parts, std::int32_t taskId) {
    auto tables = openTables(parts, {});
    if (!tables) return nullptr;
    if (tables->tasks.get(ScheduleKey::KeyID, {std::int64_t{taskId}}) != StoreCode::Ok) {
        parts.store.captureError();
        StoreWarnings(parts.prompter, &parts.store)
            .Warning(WarningKind::RecordFetchError, "Schedule");
        return nullptr;
    }
    const ScheduleRecord original = tables->tasks.record();
    auto* form = new TaskForm(TaskFormKind::SpecialEventWizard, parts, std::move(tables));
    return present(parts, form, form->startTask(FormRequest::Insert, &original, 0));
}

bool FastAdd(TaskFormParts& parts) {
    return runFastAdd(parts, nullptr);
}

bool ReplyWithFastAdd(const TaskFormParts& parts, QWidget* parent, const std::string& replyFolder) {
    // The reply folder comes from a task: its store is opened by path and never replaces the
    // program's own, and a failure only ends the reply.
    Store replyStore;
    const std::string path = mainStorePath(replyFolder);
    if (replyFolder.empty() || replyStore.open(path, StoreFileKind::Main) != StoreCode::Ok) {
        StoreWarnings(parts.prompter, &replyStore).Warning(WarningKind::DiskError, path);
        return false;
    }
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
                        parts.openScript,
                        parts.openHolidays,
                        parts.chooseFile,
                        {}};
    return runFastAdd(there, parent);
}

}  // namespace qv
