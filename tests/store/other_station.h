// Runs code in a forked process: another station working on the same store file. The child
// opens its own connection and never touches the parent's.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace qv::test {

// Starts `work` in a child process; returns its pid. The child's exit status is work()'s result.
inline pid_t startOtherStation(const std::function<int()>& work) {
    pid_t pid = fork();
    if (pid == 0) _exit(work());
    return pid;
}

// Waits for a child; its exit status, or -1 when it did not end normally.
inline int finishOtherStation(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

inline int runOtherStation(const std::function<int()>& work) {
    return finishOtherStation(startOtherStation(work));
}

}  // namespace qv::test
