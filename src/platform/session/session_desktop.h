// Which desktop backend serves the running session: Wayland (a wlroots compositor) on a Wayland
// session, the RemoteDesktop portal on a GNOME or KDE Plasma Wayland session (whose compositor
// offers none of the wlroots protocols), X11 on an X11 session and, on a Wayland session where
// neither serves, through XWayland when $DISPLAY reaches it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class DesktopBackend { Wayland, Portal, X11 };

// The backends to try, in order, for a session with these environment values (nullptr or empty
// when unset): $WAYLAND_DISPLAY, $XDG_SESSION_TYPE, $DISPLAY, $XDG_CURRENT_DESKTOP (a
// colon-separated list such as "ubuntu:GNOME").
std::vector<DesktopBackend> desktopBackendOrder(const char* waylandDisplay, const char* sessionType,
                                                const char* display,
                                                const char* currentDesktop = nullptr);

// Where the RemoteDesktop portal's restore token is kept: beside the program's settings.
std::string remoteDesktopTokenPath();

// Whether the running session is a Wayland one ($WAYLAND_DISPLAY or $XDG_SESSION_TYPE say so,
// and $XDG_SESSION_TYPE does not say "x11"), whatever XWayland offers beside it.
bool isWaylandSession();

}  // namespace qv
