// Child-process plumbing for qv_target_window: spawn with pipes, line reads with timeouts.
#include "target_window_process.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cstring>

// Runs a child program whose stdin and stdout are pipes, so that a test can send it command lines
// and read its answers. The constructor reports no failure: what could not be set up stays at -1,
// and the other methods check for that. Everything read passes through readLine, and bytes behind
// a newline wait in buffer_ for the next call. waitReady has to come before lineEditText, which
// would discard the ready line. waitExit alone reaps the child, after which pid_ is -1.
extern char** environ;

namespace qv::testing {

TargetWindowProcess::TargetWindowProcess(const std::vector<std::string>& options) {
    int in[2], out[2];
    if (pipe(in) != 0) return;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // With its own copy of in[1] open, the child would never see end of input on stdin.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);

    std::vector<std::string> args{QV_TARGET_WINDOW_PATH};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
    for (char** e = environ; *e; ++e) {
        // The 33 characters include the '=', so an inherited value is left out and the entry above
        // stays the only one.
        if (std::strncmp(*e, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=", 33) != 0) env.emplace_back(*e);
    }
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    // argv and envp point into the strings of args and env, which must not change before this
    // call.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // A write end kept open here would stop read from reporting end of file when the child exits.
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
}

TargetWindowProcess::~TargetWindowProcess() {
    if (toChild_ >= 0) close(toChild_);
    // The zero timeout makes a single check, which reaps a child that has already ended.
    if (pid_ > 0 && !waitExit(std::chrono::milliseconds(0))) {
        kill(pid_, SIGTERM);
        if (!waitExit(std::chrono::seconds(2))) {
            kill(pid_, SIGKILL);
            waitExit(std::chrono::seconds(2));
        }
    }
    if (fromChild_ >= 0) close(fromChild_);
}

std::uint64_t TargetWindowProcess::waitReady(std::chrono::milliseconds timeout) {
    const auto line = readLine(timeout);
    if (!line || line->rfind("ready ", 0) != 0) return 0;
    window_ = std::stoull(line->substr(6), nullptr, 16);
    return window_;
}

void TargetWindowProcess::send(const std::string& command) {
    const std::string line = command + "\n";
    if (toChild_ >= 0 && write(toChild_, line.data(), line.size()) < 0) return;
}

std::optional<std::string> TargetWindowProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than one millisecond left is cut to 0 and counts as timed out.
        if (left.count() <= 0 || fromChild_ < 0) return std::nullopt;
        pollfd fd{fromChild_, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char chunk[4096];
        const ssize_t got = read(fromChild_, chunk, sizeof chunk);
        // At end of file an unfinished last line stays in buffer_ and is not returned.
        if (got <= 0) return std::nullopt;
        buffer_.append(chunk, static_cast<size_t>(got));
    }
}

std::optional<std::string> TargetWindowProcess::lineEditText() {
    send("text");
    for (auto line = readLine(); line; line = readLine()) {
        if (line->rfind("text: ", 0) == 0) return line->substr(6);
    }
    return std::nullopt;
}

std::optional<int> TargetWindowProcess::waitExit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            // A child ended by SIGTERM (15) gives 143, as in a shell.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (done < 0 || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        usleep(5000);
    }
}

}  // namespace qv::testing
