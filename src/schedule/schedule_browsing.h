// What the schedule lists decide without a window: a task's row icon and date colour, the
// active-only test, the tasks selected by the last search, and "Quick Start", which adds a
// one-off copy of a task a few minutes from now.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/date_time.h"
#include "schedule/task_tables.h"
#include "store/store.h"
#include "store/table.h"

namespace qv {

// The row icon of a task: DONE_ICO, SKIP_ICO, DISABLED_ICO, NOTDONE_ICO, in that precedence.
enum class TaskIcon { Done, Skip, Disabled, NotDone };
TaskIcon taskIcon(const ScheduleRecord& task);

// The colour of a task's date and time cells: blue when its next occurrence is skipped, grey
// (128, 128, 128) when it is disabled, else the list's own.
enum class TaskDateColour { Normal, Grey, Blue };
TaskDateColour taskDateColour(const ScheduleRecord& task);

// Shown with "Show Active Only": neither disabled nor completed (history records are
// completed).
bool isActiveTask(const ScheduleRecord& task);

// "Quick Start" choices: the popup's captions and the intervals in hundredths of a second.
struct QuickStartChoice {
    const char* caption;
    Time interval;
};
inline constexpr std::array<QuickStartChoice, 6> kQuickStartChoices{{
    {"5 minutes", 30000},
    {"10 minutes", 60000},
    {"30 minutes", 180000},
    {"1 hour", 360000},
    {"2 hours", 720000},
    {"3 hours", 1080000},
}};

// Quick Start: adds a "Once" copy of the stored task `taskId` due at (today, now + interval
// + one second), carried into the next day past midnight, with no advance warning and
// enabled, not completed, not skipped, not passed over and linked to no moved occurrence;
// every other field and the message stay as in the task,
// which itself is not changed. The task's script items are copied to the new identity
// (failures of that copy are shown through `prompter`, as copyScriptItems does).
// On success `newId` holds the copy's identity.
StoreCode QuickStart(ScheduleTable& tasks, ScriptingTable& items, std::int32_t taskId,
                     Time interval, Date today, Time now, std::int32_t& newId, Prompter& prompter);

// The tag file of the last schedule search: a task is selected when the file holds a tag of
// user 0, table 1 with its identity as the value.
inline constexpr int kScheduleTagTable = 1;
std::string scheduleTagFilePath(const std::string& dataFolder);

class ScheduleSelection {
  public:
    // Reads the tag file at `path` when it exists; without it no task is selected.
    explicit ScheduleSelection(std::string path);
    ~ScheduleSelection();
    // Opens the file again (after a search has written it).
    void reload();
    bool isSelected(std::int32_t taskId);

  private:
    std::string path_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Table<TagFileRecord>> tags_;
};

}  // namespace qv
