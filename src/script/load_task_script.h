// LoadTaskScript: a task's script items onto the end of the script queue, each stamped with
// the moment it falls due, closed by an end marker.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/clock.h"
#include "platform/prompter.h"
#include "script/script_queue.h"
#include "script/script_timing.h"
#include "store/store.h"

namespace qv {

// Reads the task's Scripting rows in key order and appends them. A row that cannot be read
// shows "Error executing script: " and the error; the reading goes on behind it, so every
// readable row is queued.
void LoadTaskScript(ScriptQueue& queue, Store& store, const Clock& clock, int scriptingDelay,
                    Prompter& prompter, std::int32_t taskId);

}  // namespace qv
