// A task's script items and script files: export to a file, import from one, delete all of
// a task's items, copy them to another task. The file dialogs belong to the script list;
// these take the chosen path.
#pragma once

#include <cstdint>
#include <string>

#include "platform/prompter.h"
#include "schedule/task_script_items.h"
#include "script/script_progress.h"
#include "store/store.h"

namespace qv {

struct [[nodiscard]] ScriptPassResult {
    // false: the pass could not start, had to stop, or left an item unwritten (box shown)
    bool ok = true;
    bool cancelled = false;    // the user stopped it through the progress window
    std::int64_t written = 0;  // lines exported, items added, deleted or copied
};

// Appends one line per script item of the task (in sequence order) to the file, creating it
// when missing. Items whose action has no line mapping are left out. A write error shows
// "Error exporting script item " with the error and the export goes on.
ScriptPassResult ExportScript(Store& store, std::int32_t taskId, const std::string& path,
                              Prompter& prompter, ProgressReport& progress);

// Adds one script item per line of the file to the task, numbered 0, 1, 2... in file order.
// A type without mapping shows "Unrecognized script action: " and is skipped without using a
// number; an item the store refuses (the task already has that sequence number) shows
// "Error adding script item " and the import goes on.
ScriptPassResult ImportScript(Store& store, std::int32_t taskId, const std::string& path,
                              Prompter& prompter, ProgressReport& progress);

// Deletes every script item of the task, in batched writes.
ScriptPassResult DeleteScript(Store& store, std::int32_t taskId, Prompter& prompter,
                              ProgressReport& progress);

// "Clear All" of the script list: asks "Delete all script items for the current task?" and
// deletes only on Yes. `ok` is false and nothing is deleted when the answer is No.
ScriptPassResult ClearAllScript(Store& store, std::int32_t taskId, Prompter& prompter,
                                ProgressReport& progress);

// Adds a copy of every script item of `fromTask` under `toTask`, keeping the sequence numbers
// and all other fields. Items the target already has (same sequence) are skipped silently;
// other refusals show "Error adding script record:" with the error and the copy goes on.
ScriptPassResult CopyScript(Store& store, std::int32_t fromTask, std::int32_t toTask,
                            Prompter& prompter, ProgressReport& progress);

// DeleteScript and CopyScript as the schedule uses them when it deletes, completes or copies
// tasks (no progress window).
class ScriptFileTaskItems final : public TaskScriptItems {
  public:
    bool DeleteScript(Store& store, std::int32_t taskId, Prompter& prompter) override;
    bool CopyScript(Store& store, std::int32_t fromId, std::int32_t toId,
                    Prompter& prompter) override;
};

}  // namespace qv
