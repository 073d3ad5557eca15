// openSystemDesktop(): tries the session's backends in the order desktopBackendOrder() gives.
#include "platform/session/session_desktop.h"

#include "core/data_folder.h"
#include "platform/desktop.h"
#include "platform/portal/portal_desktop.h"
#include "platform/wayland/wayland_desktop.h"
#include "platform/x11/x11_desktop.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace qv {

namespace {

// An empty variable counts as unset, as a null one does.
bool set(const char* value) {
    return value && *value;
}

// Whether the desktop list names GNOME or KDE (Plasma), whose input goes through the portal.
bool portalDesktop(const char* currentDesktop) {
    if (!set(currentDesktop)) return false;
    const std::string_view list(currentDesktop);
    // Splits at the colons: "ubuntu:GNOME" gives "ubuntu" (0 to 6), then "GNOME" (7 to 12), which
    // matches. Names must match whole and in this letter case. The loop runs while start <= size
    // because substr() accepts a start equal to the size, as after a trailing colon, but throws
    // beyond it.
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        const std::string_view name = list.substr(start, end - start);
        if (name == "GNOME" || name == "KDE") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

// With a Wayland display, type "wayland", display ":0" and desktop "ubuntu:GNOME" the order is
// Wayland, Portal, X11. With type "x11" and both displays set it is X11, Wayland. With nothing set
// it is empty.
std::vector<DesktopBackend> desktopBackendOrder(const char* waylandDisplay, const char* sessionType,
                                                const char* display, const char* currentDesktop) {
    const std::string type = set(sessionType) ? sessionType : "";
    const bool wayland = set(waylandDisplay) || type == "wayland";
    std::vector<DesktopBackend> order;
    if (wayland && type != "x11") {
        order.push_back(DesktopBackend::Wayland);
        // The portal comes after the direct backend, so it is tried only when that one fails to
        // open.
        if (portalDesktop(currentDesktop)) order.push_back(DesktopBackend::Portal);
    }
    if (set(display)) order.push_back(DesktopBackend::X11);
    if (wayland && type == "x11") order.push_back(DesktopBackend::Wayland);
    return order;
}

bool isWaylandSession() {
    const auto order = desktopBackendOrder(std::getenv("WAYLAND_DISPLAY"),
                                           std::getenv("XDG_SESSION_TYPE"), nullptr);
    return !order.empty() && order.front() == DesktopBackend::Wayland;
}

std::string remoteDesktopTokenPath() {
    return configFolder() + "/remote-desktop.token";
}

// The first backend that opens wins and later ones are not touched; nullptr means none opened or
// the environment named none. Only the portal backend receives `log` and the token path.
std::unique_ptr<Desktop> openSystemDesktop(EventLogSink* log) {
    for (DesktopBackend backend :
         desktopBackendOrder(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"),
                             std::getenv("DISPLAY"), std::getenv("XDG_CURRENT_DESKTOP"))) {
        std::unique_ptr<Desktop> desktop;
        if (backend == DesktopBackend::Wayland) {
            desktop = wayland::WaylandDesktop::open();
        } else if (backend == DesktopBackend::Portal) {
            desktop = portal::PortalDesktop::open({remoteDesktopTokenPath(), log, {}});
        } else {
            desktop = x11::X11Desktop::open();
        }
        if (desktop) return desktop;
    }
    return nullptr;
}

}  // namespace qv
