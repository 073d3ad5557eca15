// Runs code in a forked process: another station working on the same store file. The child
// opens its own connection and never touches the parent's.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "store/store.h"
#include "store/table_catalog.h"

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

// Another station holding the store's write lock, in a process of its own, until released:
// every write of other connections fails once its wait is over; reads go on.
class LockingStation {
  public:
    explicit LockingStation(const std::string& path)
        : LockingStation(StoreLocation{path, {}, {}}) {}
    explicit LockingStation(const StoreLocation& location) {
        int locked[2];
        if (::pipe(locked) != 0 || ::pipe(release_) != 0) return;
        pid_ = startOtherStation([&] {
            ::close(locked[0]);
            ::close(release_[1]);
            Store store;
            if (store.open(location, StoreFileKind::Main) != StoreCode::Ok ||
                store.beginTransaction({&scheduleTable()}) != StoreCode::Ok)
                return 1;
            const char held = 1;
            if (::write(locked[1], &held, 1) != 1) return 2;
            char end = 0;
            while (::read(release_[0], &end, 1) > 0) {
            }
            return store.rollback() == StoreCode::Ok ? 0 : 3;
        });
        ::close(locked[1]);
        ::close(release_[0]);
        char held = 0;
        holding_ = ::read(locked[0], &held, 1) == 1;
        ::close(locked[0]);
    }
    ~LockingStation() { release(); }
    LockingStation(const LockingStation&) = delete;
    LockingStation& operator=(const LockingStation&) = delete;

    bool holding() const { return holding_; }
    // Ends the other station's transaction; returns once its lock is gone.
    void release() {
        if (pid_ <= 0) return;
        ::close(release_[1]);
        finishOtherStation(pid_);
        pid_ = 0;
        holding_ = false;
    }

  private:
    pid_t pid_ = 0;
    int release_[2] = {-1, -1};
    bool holding_ = false;
};

}  // namespace qv::test
