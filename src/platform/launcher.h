// Starting and ending other programs: process creation with priority and window mode, the
// exit code of the most recent start, the desktop's open-document service, ending by name.
#pragma once

#include <string>
#include <vector>

namespace qv {

// Scheduling priority of a started program (nice 10, 0 and -5 on Linux).
enum class ProcessPriority { Low = 1, Normal = 2, High = 3 };

// The standard show-window codes; what becomes of the started program's window.
enum class WindowMode : int {
    Hidden = 0,
    Normal = 1,              // shown and given the focus
    MinimizedWithFocus = 2,  // iconified (the window manager decides about focus)
    Maximized = 3,           // maximised with the focus
    MinimizedNoFocus = 7,
    NoFocus = 8,  // shown, the window in front keeps the focus
};

// A program to start; nothing is ever passed through a shell.
struct StartRequest {
    std::string program;                 // a path, or a name looked up on PATH
    std::vector<std::string> arguments;  // handed over one by one, untouched
    std::string folder;                  // working folder; empty = the caller's current folder
    ProcessPriority priority = ProcessPriority::Normal;
    WindowMode mode = WindowMode::Normal;
};

struct [[nodiscard]] StartResult {
    bool started = false;
    int pid = 0;                 // the new process, when started
    int error = 0;               // errno of the failed step, when not started
    bool priorityRaised = true;  // false: High was refused (no privilege), it runs at Normal
};

// The state of the process of the most recent successful start.
enum class ProcessState { None, Running, Exited };
struct ProcessStatus {
    ProcessState state = ProcessState::None;
    int exitCode = 0;  // for Exited: the exit code, or 128 + signal when ended by a signal
};

// Results of shellOpen follow the open-document convention: 32 and above = success.
inline constexpr int kShellOk = 42;
inline constexpr int kShellFileNotFound = 2;
inline constexpr int kShellPathNotFound = 3;
inline constexpr int kShellAccessDenied = 5;
inline constexpr int kShellOutOfResources = 8;
inline constexpr int kShellNoAssociation = 31;

class Launcher {
  public:
    virtual ~Launcher() = default;

    // Starts the program and returns at once; the window mode is applied once the program's
    // window appears (within a few seconds, as far as the window manager allows). On success
    // the process becomes the most recent start (the previous one is released). On failure
    // (program missing, not executable, folder missing) returns started = false with errno
    // and keeps the previous record; nothing is shown.
    virtual StartResult startProgram(const StartRequest& request) = 0;

    // Reads the exit code of the most recent start without waiting. None when nothing was
    // started yet; Running while it runs. Never fails.
    virtual ProcessStatus lastProcessStatus() = 0;

    // Opens `file` the way the desktop would with an operation ("open", "view", "edit",
    // "print", "play", "find", "explore", any case): an executable program is run with the
    // parameters (as separate arguments, no shell); anything else (document, folder, address)
    // goes to the desktop's opener. `folder` empty = current folder. Returns kShellOk or
    // above on success; on failure a code below 32 (file or folder not found, no access,
    // no opener) and nothing is shown.
    virtual int shellOpen(const std::string& operation, const std::string& file,
                          const std::vector<std::string>& parameters, const std::string& folder,
                          WindowMode mode) = 0;

    // Asks every process of the current user whose executable has this name (or, when it
    // contains a '/', this full path) to end (SIGTERM); never this program itself. Returns
    // the number of processes asked; 0 when none matched or none could be signalled.
    virtual int endProcesses(const std::string& executable) = 0;
};

}  // namespace qv
