// An entry of the script queue: a copy of a script item plus the moment it falls due, and the
// action texts the runner dispatches on.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/date_time.h"
#include "store/records.h"

namespace qv {

using ScriptItem = ScriptingRecord;

struct ScriptQueueEntry {
    ScriptItem item;  // the runner reads and rewrites fields of this copy, never the table
    Date DueDate = 0;
    Time DueTime = 0;  // may exceed the end of the day after a wait shifted it
    // "If Time Elapsed...": its seconds as written, for the description, while the copy's
    // TimeElapsed holds the deadline.
    std::int32_t elapsedSeconds = 0;
    // How many "Start Script" items, one loading the next, brought this entry's file in: 0
    // for a task's own script.
    std::int32_t chainDepth = 0;
};

// Actions are compared as whole texts, trailing blanks ignored, letter case significant.
inline constexpr std::string_view kActionSendKeystrokes = "Send Keystrokes";
inline constexpr std::string_view kActionSetFocus = "Set Focus";
inline constexpr std::string_view kActionWait = "Wait";
inline constexpr std::string_view kActionDisplayMessage = "Display Message";
inline constexpr std::string_view kActionIfWindow = "If Window...";
inline constexpr std::string_view kActionIfTimeElapsed = "If Time Elapsed...";
inline constexpr std::string_view kActionIfValue = "If Value...";
inline constexpr std::string_view kActionEndIf = "...End If";
inline constexpr std::string_view kActionStartProgram = "Start Program";
inline constexpr std::string_view kActionCloseProgram = "Close Program";
inline constexpr std::string_view kActionStartScript = "Start Script";
inline constexpr std::string_view kActionDde = "DDE";
inline constexpr std::string_view kActionDdeLong = "DDE (Dynamic Data Exchange)";
inline constexpr std::string_view kActionFileActions = "File Actions";
inline constexpr std::string_view kActionSendEmail = "Send Email";
inline constexpr std::string_view kActionSetValue = "Set Value";
inline constexpr std::string_view kActionExitScript = "Exit Script";
// Exists only in the queue: a "Start Program" entry that waits for its program to end.
inline constexpr std::string_view kActionWaitForProgramEnd = "Wait for Program End";
// Closes every script loaded from a task or appended from a file.
inline constexpr std::string_view kActionEndMarker = "**End**";

// An end marker due at the given moment; every other field blank or zero.
inline ScriptQueueEntry endMarkerEntry(Date dueDate, Time dueTime) {
    ScriptQueueEntry entry;
    entry.item.Action = std::string(kActionEndMarker);
    entry.DueDate = dueDate;
    entry.DueTime = dueTime;
    return entry;
}

}  // namespace qv
