// RunProgram: the one way tasks and script items start a program, by process creation with a
// window mode and priority, or through the desktop's open service with its split-by-trial
// fallback for program paths holding blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/event_log_sink.h"
#include "platform/launcher.h"
#include "platform/prompter.h"

namespace qv {

// What RunProgram acts through.
struct ProgramParts {
    Launcher& launcher;
    Prompter& prompter;
    EventLogSink& log;
};

struct RunProgramRequest {
    std::string command;      // program and parameters by quoting, or a document; "N/A" = none
    std::string folder;       // start-in folder; blank = the program's current folder
    std::string operation;    // "Open", "View", "Print", "Edit", "Play", "Find", "Explore"
    std::int32_t taskId = 0;  // SCH:ID of the task, 0 for a script item
    bool createProcess = false;
    WindowMode windowMode = WindowMode::Normal;
    bool forceNormalWindow = false;
    bool useOpen = true;          // the operation is "open" whatever `operation` says
    bool defaultPriority = true;  // Normal whatever `priority` says
    int priority = 2;             // 1 Low, 2 Normal, 3 High; anything else Normal
    // When given, `command` is the program alone and these are its arguments, untouched
    // (for callers whose argument must reach the program exactly, quotes and all).
    std::optional<std::vector<std::string>> arguments;
};

struct [[nodiscard]] RunProgramResult {
    bool started = false;  // the "started flag": process creation succeeded
    int shellResult = 0;   // the last shell open's result (0 when none was tried)
    // The task's script is to be loaded: the program started, or the command is "N/A".
    // Always false for a script item and after a failure.
    bool scriptFollows = false;
};

// Writes the ("Run Program", command) log entry, then starts. Process creation (when asked)
// splits the command by quoting and uses the whole command, however long; when it fails the
// desktop open is tried silently. On the task path a failed open shows "Could not start
// <command>." with caption "Error Code <result>". The caller's current folder is never
// changed: the folder is handed to the started program. A High priority that is refused
// (no privilege) starts at Normal and logs so.
RunProgramResult RunProgram(ProgramParts& parts, const RunProgramRequest& request);

// The desktop-open path with its fallbacks: the whole command as a file; then split once at
// the closing quote or the first blank; then, when split, at every other blank from the
// right. Parameters are split by quoting. Returns the last result (32 and above = success).
int ShellOpen(Launcher& launcher, const std::string& operation, const std::string& command,
              const std::string& folder, WindowMode mode);

}  // namespace qv
