// Housekeeping: removing old tasks and to-dos, the script queue and saved placements.
#include "shell/housekeeping.h"

#include "core/ini_file.h"
#include "core/window_placement.h"
#include "platform/prompter.h"
#include "script/script_queue.h"
#include "shell/housekeeping_tables.h"

namespace qv {

// `store` and `queue` may be null; the commands that need them are then unavailable. The prompter
// is held by reference and must outlive this object.
Housekeeping::Housekeeping(Prompter& prompter, Store* store, ScriptQueue* queue,
                           std::string positionIni, std::string settingsIni)
    : prompter_(prompter),
      store_(store),
      queue_(queue),
      positionIni_(std::move(positionIni)),
      settingsIni_(std::move(settingsIni)) {}

// Tells whether what a command works on is present. Resetting window settings needs only the two
// ini paths, so it is always available. A new command needs a case here as well as in run(), or it
// ends at the final false and is never run.
bool Housekeeping::available(HousekeepingCommand command) const {
    switch (command) {
        case HousekeepingCommand::ClearDisabledTasks:
        case HousekeepingCommand::ClearCompletedTasks:
        case HousekeepingCommand::ClearToDoList:
            return store_ != nullptr;
        case HousekeepingCommand::ResetWindowSettings:
            return true;
        case HousekeepingCommand::ClearScriptQueue:
            return queue_ != nullptr;
    }
    return false;
}

void Housekeeping::run(HousekeepingCommand command) {
    // An unavailable command ends here silently, before any question is shown.
    if (!available(command)) return;
    switch (command) {
        case HousekeepingCommand::ClearDisabledTasks:
            clearDisabledTasks();
            break;
        case HousekeepingCommand::ClearCompletedTasks:
            clearCompletedTasks();
            break;
        case HousekeepingCommand::ClearToDoList:
            clearToDoList();
            break;
        case HousekeepingCommand::ResetWindowSettings:
            resetWindowSettings();
            break;
        case HousekeepingCommand::ClearScriptQueue:
            clearScriptQueue();
            break;
    }
}

// Only an explicit Yes goes ahead; every other answer counts as No. No is also the default button,
// so a stray Enter removes nothing.
bool Housekeeping::confirm(const char* question) {
    MessageBoxRequest box;
    box.caption = "Housekeeping";
    box.text = question;
    box.icon = BoxIcon::Question;
    box.buttons = kButtonYes | kButtonNo;
    box.defaultButton = kButtonNo;
    return prompter_.ask(box) == kButtonYes;
}

void Housekeeping::done(const char* message) {
    prompter_.message("Housekeeping", message);
}

void Housekeeping::clearDisabledTasks() {
    // Checked here as well as in run(), so that `store_` can be dereferenced below however the
    // method was reached.
    if (!available(HousekeepingCommand::ClearDisabledTasks)) return;
    if (!confirm("Remove disabled tasks?")) return;
    removeScheduleRows(*store_, prompter_, TaskSelection::Disabled);
    done("Disabled tasks removed.");
}

void Housekeeping::clearCompletedTasks() {
    if (!available(HousekeepingCommand::ClearCompletedTasks)) return;
    // The question comes before any row is touched, so declining leaves the tasks as they were and
    // shows no closing message.
    if (!confirm("Remove completed tasks?")) return;
    removeScheduleRows(*store_, prompter_, TaskSelection::Completed);
    done("Completed tasks removed.");
}

void Housekeeping::clearToDoList() {
    // The null test stands first: without a store the user is not asked at all, and the
    // dereference below is reached only with one.
    if (!store_ || !confirm("Clear To Do list?")) return;
    removeTodoRows(*store_, prompter_);
    done("To Do list removed.");
}

// One confirmation covers both ini files, the positions first and then the settings. Unlike the
// other commands, this one ends without a closing message.
void Housekeeping::resetWindowSettings() {
    if (!confirm("Reset saved window settings?")) return;
    IniFile position(positionIni_);
    resetSavedWindowSettings(position);
    IniFile settings(settingsIni_);
    resetSavedWindowSettings(settings);
}

void Housekeeping::clearScriptQueue() {
    // As with the to-do list, a missing queue ends the command before the question, and stopAll()
    // runs only after a Yes.
    if (!queue_ || !confirm("Remove active scripts?")) return;
    queue_->stopAll();
    done("All active scripts have been removed");
}

}  // namespace qv
