// Starts qv_target_window as a child process and talks to it through its stdin and stdout.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::testing {

class TargetWindowProcess {
  public:
    // Starts the program with these options (see CMakeLists.txt here) and accessibility on.
    explicit TargetWindowProcess(const std::vector<std::string>& options);
    ~TargetWindowProcess();  // ends the process if it still runs
    TargetWindowProcess(const TargetWindowProcess&) = delete;
    TargetWindowProcess& operator=(const TargetWindowProcess&) = delete;

    // Waits for "ready"; the X11 window id, or 0 when it did not come up in time.
    std::uint64_t waitReady(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Sends one command line.
    void send(const std::string& command);
    // The next line it prints (without the newline), or nullopt after the timeout or at exit.
    std::optional<std::string> readLine(
        std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Sends "text" and returns what follows "text: ".
    std::optional<std::string> lineEditText();
    // Waits for the process to end; its exit status, or nullopt after the timeout.
    std::optional<int> waitExit(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    pid_t pid() const { return pid_; }
    std::uint64_t window() const { return window_; }
    // Replaces the printed id by the one a desktop gives the window (Wayland lists windows
    // under ids of its own).
    void setWindow(std::uint64_t id) { window_ = id; }

  private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
    std::uint64_t window_ = 0;
};

}  // namespace qv::testing
