// The rules of the task forms and wizards without their windows: defaults of a new task,
// which fields each task type, schedule type and alarm state shows, the field actions
// (the "None" time, the date and warning checks, the alarm file memory) and the OK steps.
#pragma once

#include <cstdint>
#include <string>

#include "core/date_time.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "store/records.h"
#include "store/store.h"

namespace qv {

enum class TaskFormKind {
    UpdateSchedule,
    AddProgramWizard,
    AddMessageWizard,
    AddTaskWizard,
    FastAdd,
    SpecialEventWizard,
};

// A task of type "None" falls due at the very end of its day: 23:59:54.99.
inline constexpr Time kNoneTaskTime = 8639500;
inline constexpr const char* kNoCommand = "N/A";
inline constexpr const char* kReplyToPrefix = "Reply to: ";
inline constexpr const char* kDateMismatchText = "Date given does not match schedule type.";
inline constexpr const char* kWarningAfterTaskText =
    "Advanced Warning cannot be after scheduled task.";
inline constexpr const char* kNoDateText = "Enter the date on which to perform the task.";
inline constexpr const char* kPastDayText =
    "You have selected a date earlier than today.  Do you wish to use this date?";
inline constexpr const char* kPastTimeText =
    "You have selected a time earlier than now.  Do you wish to use this time?";

// What the form shows for a record (applied on opening and whenever a controlling field
// changes).
struct TaskFormLayout {
    bool command = true;  // the command page with command and start-in folder
    bool message = true;  // the message page and memo
    bool time = true;     // the time of the next run
    bool weekdays = false;
    bool ordinals = false;        // "1st" .. "Last"
    bool monthEnd = false;        // "Month End"
    bool ordinalsEnabled = true;  // ordinals and weekdays while "Month End" is not checked
    bool every = false;           // "Every:" and "Every Type"
    bool except = false;          // "E&xcept"
    bool alarmFile = false;       // the sound file with its buttons enabled
};
TaskFormLayout taskFormLayout(const ScheduleRecord& task);

// What ScheduleExceptions enables: weekends and weekdays exclude each other, the action
// needs a day exception, the times need the time range.
struct ExceptionsLayout {
    bool weekends = true;
    bool weekdays = true;
    bool action = false;
    bool timeRange = false;
};
ExceptionsLayout exceptionsLayout(const ScheduleRecord& task);

// In the wizards that ask for the task type, the page of the command is passed over for a
// message task and the page of the message for a program task.
bool skipsCommandPage(const ScheduleRecord& task);
bool skipsMessagePage(const ScheduleRecord& task);

// The folder of a chosen program: the text before its last "/" (blank without one).
std::string programFolder(const std::string& command);

class TaskFormRules {
  public:
    // `settingsIni` holds the "Warning" section and LastWAVFile; `store` (may be null) also
    // keeps LastWAVFile in its Configuration table. `startFolder` is where the program
    // started (FastAdd marks its tasks with it).
    TaskFormRules(TaskFormKind kind, const Clock& clock, Prompter& prompter, std::string userId,
                  std::string settingsIni, Store* store = nullptr, std::string startFolder = {});

    TaskFormKind kind() const { return kind_; }

    // Opening a new task. `selectedDay` (UpdateSchedule only) is the day picked in the
    // schedule list's day view, 0 for none.
    void fillDefaults(ScheduleRecord& task, Date selectedDay = 0) const;
    // A copy prepared by the caller keeps its fields but these four (completed, warned,
    // disabled and the link to a moved occurrence).
    static void prepareCopy(ScheduleRecord& task);
    // The one-off copy the Reschedule wizard starts from.
    static void prepareSpecialEvent(ScheduleRecord& task);

    // Field actions.
    void taskTypeChosen(ScheduleRecord& task) const;
    // While a new task has no date of the user's, its date follows its schedule: the first
    // day the schedule produces from `from` (as a task added without a date gets it); a
    // warning keeps its distance before the task.
    static void followSchedule(ScheduleRecord& task, Date from);
    // Warns when the date does not fit the schedule, then applies the default warning.
    void dateAccepted(ScheduleRecord& task) const;
    // Clears a warning that lies after the task, with the message. False when cleared.
    bool warningAccepted(ScheduleRecord& task) const;
    void alarmChosen(ScheduleRecord& task) const;
    void alarmFileAccepted(ScheduleRecord& task) const;
    // The message memo entered while blank starts with the description.
    static void messageEntered(ScheduleRecord& task);
    // A program chosen with "&Browse": the command, and its folder when none is set.
    static void programChosen(ScheduleRecord& task, const std::string& path);

    // OK: a task without a date would be in no day's list and never run; it is refused with
    // a message (a blank time alone is the start of the day). False keeps the form open.
    bool whenGiven(const ScheduleRecord& task) const;
    // OK: a "Once" task that is enabled and would fall due at once, its moment lying before
    // `opened` (when the form opened), is asked about ("Confirm", Yes/No, No the default) as
    // the calendar asks for an earlier day; `confirmedDay` is a day the calendar has already
    // asked about. False (No) keeps the form open.
    bool pastOnceConfirmed(const ScheduleRecord& task, const Moment& opened,
                           Date confirmedDay) const;
    // OK: the steps before the exceptions (the "N/A" rule, the reply mark) and the change
    // stamps after them.
    void beforeExceptions(ScheduleRecord& task) const;
    bool appliesExceptions() const { return kind_ != TaskFormKind::SpecialEventWizard; }
    bool replacesOldCopy() const { return kind_ == TaskFormKind::UpdateSchedule; }
    void stamp(ScheduleRecord& task) const;

    // LastWAVFile as the forms keep it.
    std::string lastWavFile() const;
    void rememberWavFile(const std::string& file) const;

  private:
    TaskFormKind kind_;
    const Clock& clock_;
    Prompter& prompter_;
    std::string userId_;
    std::string settingsIni_;
    Store* store_;
    std::string startFolder_;
};

// After the Reschedule wizard has added its copy: when the copy asks to skip the next
// regular occurrence, the copy loses the flag and the task it was copied from (by its
// identity) gets it. Failures are told with the wizard's messages. True when all went well.
bool passSkipToOriginal(Store& store, Prompter& prompter, ScheduleRecord& copy,
                        std::int32_t originalId);

}  // namespace qv
