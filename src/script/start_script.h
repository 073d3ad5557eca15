// StartScript: loads a script file into the running queue, inserted before, jumped to instead
// of, or appended after the scripts being performed.
#pragma once

#include <string_view>

#include "platform/clock.h"
#include "platform/prompter.h"
#include "script/script_queue.h"

namespace qv {

// Rebuilds the queue, whose head is the "Start Script" item being performed: the file's items,
// timed from one delay behind the last queued entry, then for type "I..." the rest of the
// queue; for "A..." the rest of the queue comes first and the file's items are closed by an
// end marker; any other type ("J...") keeps only the file's items. The performed item is gone
// in every case. A file that cannot be opened is reported and adds no items. Must run inside a
// tick of the queue.
//
// A file started from a file started from ... is kLongestScriptChain deep at most: a script
// that starts itself (or two that start each other) would otherwise run for ever. Past it the
// file is not loaded, the queue stays as it is, and false is returned.
inline constexpr std::int32_t kLongestScriptChain = 32;
bool StartScript(ScriptQueue& queue, const Clock& clock, int scriptingDelay, Prompter& prompter,
                 std::string_view file, std::string_view type);

}  // namespace qv
