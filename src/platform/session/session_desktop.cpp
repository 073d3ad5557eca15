// openSystemDesktop(): tries the session's backends in the order desktopBackendOrder() gives.
#include "platform/session/session_desktop.h"

#include "platform/desktop.h"
#include "platform/wayland/wayland_desktop.h"
#include "platform/x11/x11_desktop.h"

#include <cstdlib>
#include <string>

namespace qv {

namespace {

bool set(const char* value) {
    return value && *value;
}

}  // namespace

std::vector<DesktopBackend> desktopBackendOrder(const char* waylandDisplay, const char* sessionType,
                                                const char* display) {
    const std::string type = set(sessionType) ? sessionType : "";
    const bool wayland = set(waylandDisplay) || type == "wayland";
    std::vector<DesktopBackend> order;
    if (wayland && type != "x11") order.push_back(DesktopBackend::Wayland);
    if (set(display)) order.push_back(DesktopBackend::X11);
    if (wayland && type == "x11") order.push_back(DesktopBackend::Wayland);
    return order;
}

bool isWaylandSession() {
    const auto order = desktopBackendOrder(std::getenv("WAYLAND_DISPLAY"),
                                           std::getenv("XDG_SESSION_TYPE"), nullptr);
    return !order.empty() && order.front() == DesktopBackend::Wayland;
}

std::unique_ptr<Desktop> openSystemDesktop() {
    for (DesktopBackend backend :
         desktopBackendOrder(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE"),
                             std::getenv("DISPLAY"))) {
        std::unique_ptr<Desktop> desktop;
        if (backend == DesktopBackend::Wayland) {
            desktop = wayland::WaylandDesktop::open();
        } else {
            desktop = x11::X11Desktop::open();
        }
        if (desktop) return desktop;
    }
    return nullptr;
}

}  // namespace qv
