// The Launcher on Linux: fork and exec without a shell, the desktop's opener, /proc.
#include "platform/process/process_launcher.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include "platform/process/child_process.h"
#include "platform/process/process_table.h"
#include "platform/process/window_mode_watch.h"

namespace qv {
namespace {

constexpr int kReapIntervalMs = 2000;

int exitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 0;
}

int shellCodeForError(int error) {
    switch (error) {
        case ENOENT:
            return kShellFileNotFound;
        case ENOTDIR:
            return kShellPathNotFound;
        case EACCES:
        case EPERM:
            return kShellAccessDenied;
        case ENOMEM:
        case EAGAIN:
            return kShellOutOfResources;
        case ENOEXEC:
            return 11;  // bad format
        default:
            return kShellNoAssociation;
    }
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool isProgram(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// "https://...", "mailto:...": a scheme of two or more letters before the colon (one letter
// would be a drive, which this system does not have, so it counts as a file name).
bool isAddress(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    return std::all_of(text.begin(), text.begin() + static_cast<long>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

std::string parentFolder(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

ProcessLauncher::ProcessLauncher(Desktop* desktop, QObject* parent)
    : QObject(parent), desktop_(desktop) {
    connect(&reaper_, &QTimer::timeout, this, &ProcessLauncher::reapFinished);
}

ProcessLauncher::~ProcessLauncher() {
    reapFinished();
}

StartResult ProcessLauncher::spawn(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::string& folder, ProcessPriority priority,
                                   WindowMode mode) {
    StartResult result;
    ChildSpawn request;
    request.program = resolveProgram(program);
    if (request.program.empty()) {
        result.error = ENOENT;
        return result;
    }
    request.arguments = arguments;
    request.folder = folder;
    request.niceValue = niceValueFor(priority);
    // The focus before the start, for the modes that leave it where it was.
    WindowId previous = desktop_ ? desktop_->focusedWindow() : 0;
    ChildResult child = spawnChild(request);
    if (child.pid == 0) {
        result.error = child.error;
        return result;
    }
    result.started = true;
    result.pid = child.pid;
    result.priorityRaised = child.niceApplied || priority != ProcessPriority::High;
    if (desktop_ && mode != WindowMode::Normal) {
        auto* watch =
            new WindowModeWatch(*desktop_, child.pid, mode, previous, windowWaitMs_, this);
        int pid = child.pid;
        connect(watch, &WindowModeWatch::finished, this,
                [this, pid](WindowId window) { emit windowModeApplied(pid, window); });
    }
    if (!reaper_.isActive()) reaper_.start(kReapIntervalMs);
    return result;
}

StartResult ProcessLauncher::startProgram(const StartRequest& request) {
    reapFinished();
    StartResult result =
        spawn(request.program, request.arguments, request.folder, request.priority, request.mode);
    if (result.started) {
        if (lastPid_ != 0 && !lastReaped_) others_.push_back(lastPid_);
        lastPid_ = result.pid;
        lastReaped_ = false;
        lastExitCode_ = 0;
    }
    return result;
}

ProcessStatus ProcessLauncher::lastProcessStatus() {
    if (lastPid_ == 0) return {};
    if (!lastReaped_) {
        int status = 0;
        pid_t done = ::waitpid(lastPid_, &status, WNOHANG);
        if (done == 0) return {ProcessState::Running, 0};
        lastReaped_ = true;
        // Reaped elsewhere (never by this program's own code): the code is lost.
        lastExitCode_ = done == lastPid_ ? exitCodeOf(status) : -1;
    }
    return {ProcessState::Exited, lastExitCode_};
}

int ProcessLauncher::shellOpen(const std::string& operation, const std::string& file,
                               const std::vector<std::string>& parameters,
                               const std::string& folder, WindowMode mode) {
    reapFinished();
    if (file.empty()) return kShellFileNotFound;
    if (!folder.empty() && !isDirectory(folder)) return kShellPathNotFound;
    std::string verb = lowerCase(operation);
    if (verb.empty()) verb = "open";
    if (isAddress(file)) return openWithDesktop(verb, file);

    std::string path = file;
    if (file.front() != '/' && !folder.empty()) path = folder + "/" + file;
    if (!exists(path) && file.find('/') == std::string::npos) {
        std::string onPath = resolveProgram(file);
        if (!onPath.empty()) path = onPath;
    }
    if (!exists(path))
        return isDirectory(parentFolder(path)) ? kShellFileNotFound : kShellPathNotFound;
    if (verb == "open" && isProgram(path)) {
        // As the desktop shell runs a program it is asked to open; the program keeps no
        // process record (only process creation does).
        // The child changes into the folder before exec: a relative path must not be read
        // from there a second time.
        std::error_code ec;
        const std::string absolute = std::filesystem::absolute(path, ec).string();
        StartResult started =
            spawn(ec ? path : absolute, parameters, folder, ProcessPriority::Normal, mode);
        if (!started.started) return shellCodeForError(started.error);
        others_.push_back(started.pid);
        return kShellOk;
    }
    return openWithDesktop(verb, path);
}

// Operations on documents, folders and addresses:
//   open, view, edit, play  -> the desktop's default application (xdg-open)
//   explore, find           -> the folder (the file's own folder) in the file manager
//   print                   -> the print spooler (lp)
// anything else has no association.
int ProcessLauncher::openWithDesktop(const std::string& verb, const std::string& path) {
    // A relative name starting with '-' must not look like an option to the opener.
    std::string target = (path.front() == '-') ? "./" + path : path;
    if (verb == "open" || verb == "view" || verb == "edit" || verb == "play")
        return runOpener("xdg-open", target);
    if (verb == "explore" || verb == "find") {
        if (isAddress(path)) return kShellNoAssociation;
        return runOpener("xdg-open", isDirectory(target) ? target : parentFolder(target));
    }
    if (verb == "print") {
        if (isAddress(path) || isDirectory(target)) return kShellNoAssociation;
        return runOpener("lp", target);
    }
    return kShellNoAssociation;
}

int ProcessLauncher::runOpener(const std::string& opener, const std::string& argument) {
    std::string program = resolveProgram(opener);
    if (program.empty()) return kShellNoAssociation;
    StartResult started =
        spawn(program, {argument}, {}, ProcessPriority::Normal, WindowMode::Normal);
    if (!started.started) return shellCodeForError(started.error);
    others_.push_back(started.pid);
    return kShellOk;
}

int ProcessLauncher::endProcesses(const std::string& executable) {
    int asked = 0;
    for (const ProcessEntry& entry : listOwnProcesses()) {
        if (processMatches(entry, executable) && ::kill(entry.pid, SIGTERM) == 0) ++asked;
    }
    return asked;
}

void ProcessLauncher::reapFinished() {
    others_.erase(std::remove_if(others_.begin(), others_.end(),
                                 [](int pid) {
                                     int status = 0;
                                     pid_t done = ::waitpid(pid, &status, WNOHANG);
                                     return done != 0;  // ended (or not ours any more)
                                 }),
                  others_.end());
    if (others_.empty() && (lastPid_ == 0 || lastReaped_)) reaper_.stop();
}

}  // namespace qv
