// The task forms' own rules, shared by UpdateSchedule, the wizards, FastAdd and Reschedule.
#include "schedule/task_form_rules.h"

#include "core/ini_file.h"
#include "schedule/schedule_rules.h"
#include "schedule/schedule_vocabulary.h"
#include "schedule/task_tables.h"
#include "store/change_stamps.h"
#include "store/configuration.h"

namespace qv {

namespace {

// Decides which fields a task's types show, what a new task starts with and what follows when a
// field is accepted. The layouts are worked out afresh from the record, while the TaskFormRules
// methods write into the record the form passes in and speak to the user through the prompter.
// Dates come from the schedule rules, warning distances from the settings file, and the last alarm
// file from the settings file or, failing that, the store. Only passSkipToOriginal() saves tasks;
// the other functions leave that to their caller.
constexpr const char* kLastWavKey = "LastWAVFile";
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kWarningSection = "Warning";

// Strips spaces only, not tabs or line breaks. A text of nothing but spaces becomes empty, which
// is how the checks below recognise a blank field.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

std::string errorText(const StoreError& error) {
    return error.code == StoreCode::StoreSpecific ? error.storeText : error.text;
}

}  // namespace

// Starts from the layout's defaults and changes only what the two types call for, so a type
// without a branch, such as "Both" or "Once", keeps the defaults.
TaskFormLayout taskFormLayout(const ScheduleRecord& task) {
    TaskFormLayout layout;
    if (taskTypeOf(task) == TaskType::RunProgram) {
        layout.message = false;
    } else if (taskTypeOf(task) == TaskType::DisplayMessage) {
        layout.command = false;
    } else if (taskTypeOf(task) == TaskType::None) {
        layout.command = false;
        layout.time = false;
    }
    if (scheduleTypeOf(task) == ScheduleType::Monthly ||
        scheduleTypeOf(task) == ScheduleType::Yearly) {
        layout.except = true;
    } else if (scheduleTypeOf(task) == ScheduleType::DayOfWeek) {
        layout.weekdays = true;
    } else if (scheduleTypeOf(task) == ScheduleType::DayOfMonth) {
        layout.ordinals = layout.monthEnd = layout.weekdays = layout.except = true;
        // The ordinals stay on the form with the last day of the month chosen, but are enabled
        // only while LastDayofMonth is 0.
        layout.ordinalsEnabled = task.LastDayofMonth == 0;
    } else if (scheduleTypeOf(task) == ScheduleType::Custom) {
        layout.every = layout.except = true;
    }
    layout.alarmFile = task.Alarm != 0;
    return layout;
}

ExceptionsLayout exceptionsLayout(const ScheduleRecord& task) {
    ExceptionsLayout layout;
    // The two day exceptions shut each other out, since together they would rule out the whole
    // week: with ExceptWeekdays set, the weekend choice goes, and the other way round.
    layout.weekends = task.ExceptWeekdays == 0;
    layout.weekdays = task.ExceptWeekends == 0;
    // An excepted time range alone does not bring up the action; it takes a weekend, weekday or
    // holiday exception.
    layout.action = task.ExceptWeekends || task.ExceptWeekdays || task.ExceptHolidays;
    layout.timeRange = task.ExceptTime != 0;
    return layout;
}

bool skipsCommandPage(const ScheduleRecord& task) {
    return taskTypeOf(task) == TaskType::DisplayMessage;
}

bool skipsMessagePage(const ScheduleRecord& task) {
    return taskTypeOf(task) == TaskType::RunProgram;
}

// Cuts at the last slash: "/opt/tools/run" gives "/opt/tools". A bare program name has no folder
// and gives an empty text.
std::string programFolder(const std::string& command) {
    const auto slash = command.rfind('/');
    return slash == std::string::npos ? std::string() : command.substr(0, slash);
}

TaskFormRules::TaskFormRules(TaskFormKind kind, const Clock& clock, Prompter& prompter,
                             std::string userId, std::string settingsIni, Store* store,
                             std::string startFolder)
    : kind_(kind),
      clock_(clock),
      prompter_(prompter),
      userId_(std::move(userId)),
      settingsIni_(std::move(settingsIni)),
      store_(store),
      startFolder_(std::move(startFolder)) {}

// The common values are set first and the switch then overrides them by kind, which is why FastAdd
// ends as "Once" although each kind begins as "Day of Week".
void TaskFormRules::fillDefaults(ScheduleRecord& task, Date selectedDay) const {
    task.Date = clock_.today();
    // A selected day counts only for the update form; 0 means none was selected and leaves today.
    if (kind_ == TaskFormKind::UpdateSchedule && selectedDay != 0) task.Date = selectedDay;
    task.Time = clock_.now();
    setScheduleType(task, ScheduleType::DayOfWeek);
    // With all seven flags set, the "Day of Week" default means every day until the user narrows
    // it.
    task.Sunday = task.Monday = task.Tuesday = task.Wednesday = task.Thursday = task.Friday =
        task.Saturday = 1;
    task.EveryLast = 1;
    task.Warn = 1;
    task.Every = 1;
    // Together with Every at 1 this gives a usable interval if the user switches to "Custom";
    // without a known unit ComputeNextRun() would show its "Invalid Units" box.
    setEveryUnit(task, EveryUnit::Hour);
    switch (kind_) {
        case TaskFormKind::UpdateSchedule:
            setTaskType(task, TaskType::Both);
            break;
        case TaskFormKind::AddProgramWizard:
            setTaskType(task, TaskType::RunProgram);
            break;
        case TaskFormKind::AddMessageWizard:
            setTaskType(task, TaskType::DisplayMessage);
            break;
        case TaskFormKind::AddTaskWizard:
            setTaskType(task, TaskType::Both);
            break;
        case TaskFormKind::FastAdd:
            setTaskType(task, TaskType::DisplayMessage);
            setScheduleType(task, ScheduleType::Once);
            break;
        // No task type is set for a special event, so the record keeps the one it came with.
        case TaskFormKind::SpecialEventWizard:
            break;
    }
    // The wizards and the reply form start in the general category.
    if (kind_ != TaskFormKind::UpdateSchedule) task.Category = "General";
}

// The copy starts enabled, not completed and with its warning still to be given, whatever state
// the original is in.
void TaskFormRules::prepareCopy(ScheduleRecord& task) {
    task.Completed = 0;
    task.AdvanceWarned = 0;
    task.Disabled = 0;
    // The original's moved occurrence stays the original's: saving the copy must not
    // replace it.
    task.ExceptionLink = 0;
}

// Has to come after fillDefaults(), which would set the schedule back to "Day of Week".
void TaskFormRules::prepareSpecialEvent(ScheduleRecord& task) {
    setScheduleType(task, ScheduleType::Once);
    task.Disabled = 0;
    task.AdvanceWarned = 0;
}

void TaskFormRules::taskTypeChosen(ScheduleRecord& task) const {
    // The form shows no time for this type, so a fixed one is stored. Choosing another type later
    // does not bring the earlier time back.
    if (taskTypeOf(task) == TaskType::None) task.Time = kNoneTaskTime;
}

// Moves the date to the first day the schedule produces and takes the warning along at the same
// distance: when the date goes from day 10 to day 12, a warning on day 9 goes to day 11.
void TaskFormRules::followSchedule(ScheduleRecord& task, Date from) {
    const Date oldDate = task.Date;
    task.Date = firstScheduledDate(task, from);
    if (task.Date == oldDate) return;
    // ShiftAdvanceWarning() clears the flag, as suits a new occurrence. Here only the date in the
    // form has changed, so the flag is put back.
    const std::uint8_t warned = task.AdvanceWarned;
    ShiftAdvanceWarning(task, oldDate, task.Time);
    task.AdvanceWarned = warned;
}

// A date outside the schedule only brings a message and is kept. With the warning active in the
// settings, the record's advance warning is then replaced by one counted back from the task's date
// and time.
void TaskFormRules::dateAccepted(ScheduleRecord& task) const {
    if (task.Date != 0 && !DateMatchesSchedule(task))
        prompter_.message("Warning", kDateMismatchText, BoxIcon::Exclamation);
    const IniFile ini(settingsIni_);
    if (trimmed(ini.readString(kWarningSection, "Active")).empty() || task.Date == 0) return;
    task.AdvanceWarnDate = task.Date - ini.readInt(kWarningSection, "DateWarning", 0);
    task.AdvanceWarnTime = task.Time - ini.readInt(kWarningSection, "TimeWarning", 0);
    // A warning time before midnight belongs to the day before.
    while (task.AdvanceWarnTime < 1 && task.AdvanceWarnDate > 1) {
        // Each turn borrows one day: a task time of 100 with a TimeWarning of 300 gives -200,
        // which becomes kHundredthsPerDay - 200 on the day before. A longer warning takes several
        // turns, and the date stops at 1.
        task.AdvanceWarnTime += kHundredthsPerDay;
        task.AdvanceWarnDate -= 1;
    }
    NormalizeDateTime(task.AdvanceWarnDate, task.AdvanceWarnTime);
}

// The times matter only when both dates are the same, and a warning at the very moment of the task
// passes. A later one is reset to 0 in both parts, which means no warning.
bool TaskFormRules::warningAccepted(ScheduleRecord& task) const {
    const bool after = task.AdvanceWarnDate > task.Date ||
                       (task.AdvanceWarnDate == task.Date && task.AdvanceWarnTime > task.Time);
    if (!after) return true;
    task.AdvanceWarnDate = 0;
    task.AdvanceWarnTime = 0;
    prompter_.message("", kWarningAfterTaskText);
    return false;
}

bool TaskFormRules::whenGiven(const ScheduleRecord& task) const {
    if (task.Date != 0) return true;
    prompter_.message("Warning", kNoDateText, BoxIcon::Exclamation);
    return false;
}

bool TaskFormRules::pastOnceConfirmed(const ScheduleRecord& task, const Moment& opened,
                                      Date confirmedDay) const {
    if (scheduleTypeOf(task) != ScheduleType::Once || task.Disabled || task.Completed) return true;
    // Measured against the moment the form was opened, so time spent in the form does not make a
    // task late: opened at 10:00, set for 10:05 and saved at 10:10, it raises no question.
    if (CompareDateTime(task.Date, task.Time, opened.date, opened.time) >= 0) return true;
    const bool earlierDay = task.Date < opened.date;
    // A past day already agreed to is not asked about again. An earlier time on the opening day
    // has no such memory and is asked about each time.
    if (earlierDay && task.Date == confirmedDay) return true;
    return prompter_.ask({"Confirm", earlierDay ? kPastDayText : kPastTimeText, BoxIcon::Question,
                          kButtonYes | kButtonNo, kButtonNo}) == kButtonYes;
}

std::string TaskFormRules::lastWavFile() const {
    std::string file = IniFile(settingsIni_).readString(kSettingsSection, kLastWavKey);
    // The settings file comes first; the store is asked only when that has no entry and a store
    // was given.
    if (file.empty() && store_)
        file = readSetting(*store_, prompter_, kLastWavKey, {}, settingsIni_);
    return file;
}

// Writes to both places lastWavFile() reads, so that they agree.
void TaskFormRules::rememberWavFile(const std::string& file) const {
    IniFile(settingsIni_).writeString(kSettingsSection, kLastWavKey, file);
    if (store_) writeSetting(*store_, prompter_, kLastWavKey, file);
}

void TaskFormRules::alarmChosen(ScheduleRecord& task) const {
    if (task.Alarm && trimmed(task.AlarmFile).empty()) task.AlarmFile = lastWavFile();
}

// Accepting a blank field brings back the last file used. A named file becomes the last one,
// remembered without outer spaces, while the record keeps the text as entered.
void TaskFormRules::alarmFileAccepted(ScheduleRecord& task) const {
    if (trimmed(task.AlarmFile).empty()) {
        task.AlarmFile = lastWavFile();
    } else {
        rememberWavFile(trimmed(task.AlarmFile));
    }
}

void TaskFormRules::messageEntered(ScheduleRecord& task) {
    // Only a wholly empty message takes the description; one made of spaces is left as it is.
    if (task.Message.empty()) task.Message = trimmed(task.Description);
}

void TaskFormRules::programChosen(ScheduleRecord& task, const std::string& path) {
    task.Command = path;
    // The command is replaced at each choice, but a folder already filled in stays, so choosing
    // another program does not overwrite it.
    if (trimmed(task.Path).empty()) task.Path = programFolder(path);
}

void TaskFormRules::beforeExceptions(ScheduleRecord& task) const {
    // The kinds whose form can hold a command. For them a blank command is replaced by kNoCommand,
    // provided the task type would run a program.
    const bool naRule = kind_ == TaskFormKind::UpdateSchedule ||
                        kind_ == TaskFormKind::AddProgramWizard ||
                        kind_ == TaskFormKind::AddTaskWizard;
    if (naRule && trimmed(task.Command).empty() &&
        (taskTypeOf(task) == TaskType::RunProgram || taskTypeOf(task) == TaskType::Both))
        task.Command = kNoCommand;
    // A FastAdd task's Path carries the reply prefix and the start folder in place of a program's
    // folder, replacing whatever was there.
    if (kind_ == TaskFormKind::FastAdd) task.Path = kReplyToPrefix + startFolder_;
}

void TaskFormRules::stamp(ScheduleRecord& task) const {
    stampChange(task, userId_, clock_);
}

// Clears and stores the flag on the copy first, then sets it on the original. A failure in between
// leaves the copy cleared and the original as it was; each step reports its own message and
// returns false.
bool passSkipToOriginal(Store& store, Prompter& prompter, ScheduleRecord& copy,
                        std::int32_t originalId) {
    if (!copy.SkipNextTime) return true;
    ScheduleTable tasks(store);
    if (tasks.open() != StoreCode::Ok) {
        prompter.message("", "Could not reset SKIP status " + errorText(store.lastError()));
        return false;
    }
    copy.SkipNextTime = 0;
    if (storeTask(tasks, copy) != StoreCode::Ok) {
        prompter.message("", "Could not reset SKIP status " + errorText(tasks.lastError()));
        return false;
    }
    if (tasks.get(ScheduleKey::KeyID, {std::int64_t{originalId}}) != StoreCode::Ok) {
        prompter.message("", "Could not set SKIP status  ID #" + std::to_string(originalId) +
                                 " Error: " + errorText(tasks.lastError()));
        return false;
    }
    // get() has made the original the current record, so the flag is set there and put() writes
    // that row, not `copy`.
    tasks.record().SkipNextTime = 1;
    if (tasks.put() != StoreCode::Ok) {
        prompter.message("", "Could not change SKIP status " + errorText(tasks.lastError()));
        return false;
    }
    return true;
}

}  // namespace qv
