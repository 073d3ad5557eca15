// Creating a child process without any shell: fork, set its priority and folder, exec.
#include "platform/process/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <linux/close_range.h>

// execve gets this list as it stands, so the new program inherits the parent's environment.
extern char** environ;

namespace qv {
namespace {

// Messages from the child on the status pipe: one tag byte, then for kExecFailed the errno.
constexpr char kNiceRefused = 'P';
constexpr char kStepFailed = 'E';

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Resumes after a short write or EINTR. Any other failure ends it silently, since the child has no
// second channel to report on.
void writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        size -= static_cast<size_t>(n);
    }
}

// errno is copied first because the writes may change it. _exit skips the exit handlers and stdio
// buffers inherited from the parent, which exit would run and flush a second time.
[[noreturn]] void failInChild(int fd) {
    int error = errno;
    char tag = kStepFailed;
    writeAll(fd, &tag, 1);
    writeAll(fd, &error, sizeof error);
    ::_exit(127);
}

// Runs between fork and exec: async-signal-safe calls only.
[[noreturn]] void runChild(const ChildSpawn& spawn, char* const* argv, int statusFd) {
    // Blocked and ignored signals survive exec, so without this reset the new program would start
    // with whatever the parent had blocked or ignored.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2})
        ::signal(sig, SIG_DFL);
    ::setsid();
    if (spawn.setNice && ::setpriority(PRIO_PROCESS, 0, spawn.niceValue) != 0) {
        // A raise needs privilege; the child then runs as a normal program would.
        ::setpriority(PRIO_PROCESS, 0, 0);
        char tag = kNiceRefused;
        writeAll(statusFd, &tag, 1);
    }
    // This comes before exec, so a relative program path is looked up from the new folder.
    if (!spawn.folder.empty() && ::chdir(spawn.folder.c_str()) != 0) failInChild(statusFd);
    // Marking the descriptors instead of closing them keeps statusFd usable: a successful exec
    // closes it, a failed one can still report through it.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        // Older kernels: mark the usual range one by one.
        for (int fd = 3; fd < 4096; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    ::execve(spawn.program.c_str(), argv, environ);
    failInChild(statusFd);
}

}  // namespace

int niceValueFor(ProcessPriority priority) {
    switch (priority) {
        case ProcessPriority::Low:
            return 19;
        case ProcessPriority::High:
            return -10;
        case ProcessPriority::Normal:
            break;
    }
    return 0;
}

std::string resolveProgram(const std::string& program) {
    if (program.empty()) return {};
    // Returned unchecked: a missing or non-executable file shows up later, as the errno of the
    // failed exec.
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // With PATH "/a::/b" and program "x" this tries "/a/x", skips the empty entry and tries
    // "/b/x". After the last entry start is size + 1, which ends the loop.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // An empty entry would mean the current folder, which is never searched.
        if (!dir.empty()) {
            std::string candidate = dir + "/" + program;
            if (isExecutableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

ChildResult spawnChild(const ChildSpawn& spawn) {
    ChildResult result;
    // argv points into these strings, so the vector must be complete before the pointers are
    // taken. Both are built before fork because allocating memory is not async-signal-safe in the
    // child.
    std::vector<std::string> strings;
    strings.reserve(spawn.arguments.size() + 1);
    strings.push_back(spawn.program);
    strings.insert(strings.end(), spawn.arguments.begin(), spawn.arguments.end());
    std::vector<char*> argv;
    for (auto& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    int fds[2];
    // O_CLOEXEC makes success visible: exec closes the child's write end, and the parent reads end
    // of file without an error message.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.error = errno;
        return result;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        result.error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return result;
    }
    if (pid == 0) {
        ::close(fds[0]);
        runChild(spawn, argv.data(), fds[1]);
    }
    ::close(fds[1]);
    // The longest message is 'P', 'E' and an errno of four bytes, 6 in all, so it fits. The loop
    // blocks until the child has passed exec or exited.
    char buffer[16];
    size_t got = 0;
    for (;;) {
        ssize_t n = ::read(fds[0], buffer + got, sizeof buffer - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
        if (got == sizeof buffer) break;
    }
    ::close(fds[0]);
    size_t at = 0;
    // The refusal tag comes first when present, and an error may still follow it.
    if (at < got && buffer[at] == kNiceRefused) {
        result.niceApplied = false;
        ++at;
    }
    if (at < got && buffer[at] == kStepFailed) {
        // Stands in when the errno bytes did not arrive complete.
        int error = ENOEXEC;
        if (got - at - 1 >= sizeof error) std::memcpy(&error, buffer + at + 1, sizeof error);
        int status = 0;
        // The failed child is on its way to _exit; waiting for it here leaves no zombie, and
        // result.pid stays 0.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.error = error;
        return result;
    }
    result.pid = pid;
    return result;
}

}  // namespace qv
