// Opening the task forms: UpdateSchedule, the three add wizards, FastAdd ("Reply...") and the
// Reschedule wizard. Each form is a window of its own (modeless, inside the frame's child
// area when one is given) that deletes itself when it closes.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "core/date_time.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/secret_store.h"
#include "platform/sound.h"
#include "schedule/task_form_rules.h"
#include "store/entry_form.h"
#include "store/records.h"
#include "store/store.h"

class QMdiArea;
class QWidget;

namespace qv {

class TaskForm;

// What the task forms work with. References must outlive every form opened with them.
struct TaskFormParts {
    Store& store;
    Prompter& prompter;
    const Clock& clock;
    const Settings& settings;  // DateFormat, UserID
    Sound& sound;              // "&Play"
    std::string settingsIni;   // qv98.INI: the "Warning" section and LastWAVFile
    std::string placementIni;  // POSITION.INI
    std::string startFolder;   // where the program started (FastAdd's reply mark)
    QMdiArea* area = nullptr;  // the frame's child area; null for top-level windows

    // The date picker: (parent, start date, title, any day may be chosen, the task whose
    // schedule restricts the days) -> the chosen date, or the start date when cancelled.
    // Without one the "..." buttons are disabled.
    std::function<Date(QWidget*, Date, const QString&, bool, const ScheduleRecord&)> calendar;
    // The task's script items ("&Scripting"); without one the button is disabled, as it is
    // while `scriptingAvailable` (when given) says no when a form opens.
    std::function<void(QWidget*, std::int32_t taskId)> openScript;
    std::function<bool()> scriptingAvailable;
    // The holidays list ("Define Holidays..."); without one the button is disabled.
    std::function<void(QWidget*)> openHolidays;
    // A file dialog: (parent, title, start folder, filters) -> the chosen file or blank.
    // Without one the standard dialog is used.
    std::function<QString(QWidget*, const QString&, const QString&, const QStringList&)> chooseFile;
    // Told after a form has stored its task (the schedule lists refresh on it).
    std::function<void(std::int32_t taskId)> taskStored;
    // Where the forms keep the program's own settings (LastWAVFile); null: `store`. A reply
    // form works on another user's store but keeps its settings in the program's.
    Store* settingsStore = nullptr;
    // Where a reply folder attached to a server keeps the server's password; null: libpq
    // finds it (~/.pgpass).
    SecretStore* secrets = nullptr;
};

// What UpdateSchedule is opened for. Insert: `copy` (may be null) is a task prepared by the
// caller whose script items come along; `day` is the day chosen in the list's day view and
// `category` the category of the list it was opened from (both may be blank). Change and
// Delete: the task with identity `taskId`.
struct UpdateScheduleRequest {
    FormRequest request = FormRequest::Insert;
    std::int32_t taskId = 0;
    const ScheduleRecord* copy = nullptr;
    Date day = 0;
    std::string category;
};

// The forms as windows of their own (modeless; inside the frame's child area when `parts`
// has one), deleting themselves when closed. Null when the request was refused, cancelled
// while opening, or (Delete) carried out.
TaskForm* UpdateSchedule(TaskFormParts& parts, const UpdateScheduleRequest& request);
TaskForm* AddProgramWizard(TaskFormParts& parts);
TaskForm* AddMessageWizard(TaskFormParts& parts);
TaskForm* AddTaskWizard(TaskFormParts& parts);
// The Reschedule wizard over a copy of the task with identity `taskId`.
TaskForm* SpecialEventWizard(TaskFormParts& parts, std::int32_t taskId);

// The same forms run modally over `parent` (the lists' buttons): each returns the identity
// of the task it stored, 0 when none.
std::int32_t execUpdateSchedule(TaskFormParts& parts, const UpdateScheduleRequest& request,
                                QWidget* parent);
std::int32_t execSpecialEventWizard(TaskFormParts& parts, std::int32_t taskId, QWidget* parent);

// "Reply...": adds a task to the store in `parts` (the reply folder's). Runs modally and
// returns true when a task was stored.
bool FastAdd(TaskFormParts& parts);
// "&Reply" of a message window: FastAdd on the store in `replyFolder`, opened there by its
// path for as long as the form is open (the program's own store and current folder stay as
// they are); the form's holidays are that store's too, its settings the program's. A blank
// reply folder, or one that does not exist, is the program's own folder. A store that cannot
// be opened is reported and nothing is added.
bool ReplyWithFastAdd(const TaskFormParts& parts, QWidget* parent, const std::string& replyFolder);

}  // namespace qv
