// A hand-off of the schedule: the passes over a task's script items that deleting, completing
// and copying tasks need. The schedule does not include script code; the script library
// implements this (ScriptFileTaskItems, with DeleteScript and CopyScript) and the program
// installs it with setTaskScriptItems() (schedule/task_tables.h).
#pragma once

#include <cstdint>

#include "platform/prompter.h"
#include "store/store.h"

namespace qv {

class TaskScriptItems {
  public:
    virtual ~TaskScriptItems() = default;
    // Deletes every script item of the task. False when a failure stopped it; the pass has
    // shown it through the prompter.
    virtual bool DeleteScript(Store& store, std::int32_t taskId, Prompter& prompter) = 0;
    // Adds a copy of every item of `fromId` under `toId`, keeping the sequence numbers.
    // False when a failure stopped it (shown).
    virtual bool CopyScript(Store& store, std::int32_t fromId, std::int32_t toId,
                            Prompter& prompter) = 0;
};

}  // namespace qv
