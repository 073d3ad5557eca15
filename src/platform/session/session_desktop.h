// Which desktop backend serves the running session: Wayland (a wlroots compositor) on a Wayland
// session, X11 on an X11 session and, on a Wayland session whose compositor offers no window
// list, through XWayland when $DISPLAY reaches it.
#pragma once

#include <string_view>
#include <vector>

namespace qv {

enum class DesktopBackend { Wayland, X11 };

// The backends to try, in order, for a session with these environment values (nullptr or empty
// when unset): $WAYLAND_DISPLAY, $XDG_SESSION_TYPE, $DISPLAY.
std::vector<DesktopBackend> desktopBackendOrder(const char* waylandDisplay, const char* sessionType,
                                                const char* display);

// Whether the running session is a Wayland one ($WAYLAND_DISPLAY or $XDG_SESSION_TYPE say so,
// and $XDG_SESSION_TYPE does not say "x11"), whatever XWayland offers beside it.
bool isWaylandSession();

}  // namespace qv
