// The desktops that window-and-keys tests run against: X11 (the test desktop's Xvfb) and a
// headless sway started for the test program (scripts/wayland-session), so that one test body
// covers both backends. Target windows are Qt programs on the backend's own platform plugin.
#pragma once

#include "platform/desktop.h"
#include "target_window_process.h"

#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>

namespace qv::testing {

enum class TestBackend { X11, Wayland };

std::ostream& operator<<(std::ostream& out, TestBackend backend);

// The headless sway of this test program, started at the first call and ended at exit.
// nullopt (with the reason in `why`) when it cannot be started.
struct SwaySession {
    std::string waylandDisplay;  // absolute socket path
    std::string swaySocket;      // sway's IPC socket, for swaymsg
};
const SwaySession* swaySession(std::string* why);

// Points this process's environment (inherited by the programs it starts) at the backend: the
// Qt platform plugin and, for Wayland, WAYLAND_DISPLAY and SWAYSOCK. Opens that backend's
// desktop; nullptr (with the reason in `why`) when it cannot be reached.
std::unique_ptr<Desktop> openTestDesktop(TestBackend backend, std::string* why);

// The window id that `desktop` gives the target's window: on X11 the id the target printed,
// on Wayland the newest listed window titled `caption` that is not in `taken` (added to it).
// 0 when it is not listed in time.
WindowId identifyTarget(TestBackend backend, Desktop& desktop, TargetWindowProcess& target,
                        const std::string& caption, std::set<WindowId>& taken);

// Moves the pointer to (x, y) in the window's coordinates (the target's "button" answer).
bool movePointerInto(TestBackend backend, const TargetWindowProcess& target,
                     const std::string& caption, int x, int y);

}  // namespace qv::testing
