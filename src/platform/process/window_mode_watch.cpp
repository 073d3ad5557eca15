// Applies a window mode to a freshly started program once its window appears.
#include "platform/process/window_mode_watch.h"

#include <fstream>
#include <sstream>

namespace qv {
namespace {

constexpr int kPollMs = 100;

// The parent process of `pid` from /proc, 0 when unreadable.
std::int64_t parentOf(std::int64_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return 0;
    // The command name in parentheses may hold blanks and parentheses: skip past the last ')'.
    size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    // The state letter and the parent id follow: "42 (a b) S 7 ..." gives 7.
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    std::int64_t parent = 0;
    rest >> state >> parent;
    return parent;
}

}  // namespace

// A limit of 5000 ms gives 5000 / 100 + 1 = 51 polls, the first one 100 ms after construction; a
// limit of 0 still polls once. The polls need a running event loop.
WindowModeWatch::WindowModeWatch(Desktop& desktop, int pid, WindowMode mode, WindowId previousFocus,
                                 int limitMs, QObject* parent)
    : QObject(parent),
      desktop_(desktop),
      pid_(pid),
      mode_(mode),
      previousFocus_(previousFocus),
      pollsLeft_(limitMs / kPollMs + 1) {
    connect(&timer_, &QTimer::timeout, this, &WindowModeWatch::poll);
    timer_.start(kPollMs);
}

// Climbs from the window's process towards its ancestors, checking at most six ids: the process
// itself and five generations above it. An unreadable parent counts as 0, which ends the climb
// like process 1 does.
bool WindowModeWatch::belongsTo(std::int64_t windowPid, int pid) {
    // A few generations cover launcher scripts and wrapper programs.
    for (int depth = 0; depth < 6 && windowPid > 1; ++depth) {
        if (windowPid == pid) return true;
        windowPid = parentOf(windowPid);
    }
    return false;
}

void WindowModeWatch::poll() {
    for (const TopLevelWindow& window : desktop_.topLevelWindows()) {
        if (window.pid != 0 && belongsTo(window.pid, pid_)) {
            // Stopping the timer first keeps a later tick from applying the mode again.
            // deleteLater is used because this method still runs inside the timer's signal.
            timer_.stop();
            apply(window.id);
            emit finished(window.id);
            deleteLater();
            return;
        }
    }
    // Only a poll without a match counts down, so finished is emitted once, with either the window
    // or 0.
    if (--pollsLeft_ <= 0) {
        timer_.stop();
        emit finished(0);
        deleteLater();
    }
}

void WindowModeWatch::apply(WindowId window) {
    switch (mode_) {
        case WindowMode::Maximized:
            desktop_.maximize(window);
            desktop_.giveFocus(window);
            break;
        case WindowMode::Hidden:
        case WindowMode::MinimizedWithFocus:
            desktop_.iconify(window);
            break;
        case WindowMode::MinimizedNoFocus:
            desktop_.iconify(window);
            // Iconifying comes first, so the focus is handed back after the new window has been
            // dealt with.
            if (previousFocus_ != 0) desktop_.giveFocus(previousFocus_);
            break;
        case WindowMode::NoFocus:
            // With no earlier focus to keep, the window is left as it appeared.
            if (previousFocus_ != 0) desktop_.showWithoutFocus(window, previousFocus_);
            break;
        case WindowMode::Normal:
            desktop_.giveFocus(window);
            break;
    }
}

}  // namespace qv
