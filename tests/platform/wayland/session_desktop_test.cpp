// Which backend is tried first for which session.
#include "platform/session/session_desktop.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// One row of the table: four session values, handed to desktopBackendOrder in this order, and the
// result expected for them.
struct Session {
    // Null and "" are separate inputs, and the rows expect an empty display name to count for as
    // little as a null one.
    const char* waylandDisplay;
    const char* sessionType;
    const char* display;
    const char* currentDesktop;
    // Compared as a whole vector, so a swapped order fails too; empty means no backend is to be
    // tried.
    std::vector<DesktopBackend> order;
};

TEST(SessionDesktopTest, BackendOrderFollowsTheSession) {
    using enum DesktopBackend;
    // The session type settles who goes first when both displays are set: "x11" with wayland-0 and
    // :0 gives X11, then Wayland. Desktop names match as whole colon-separated entries, so
    // "ubuntu:GNOME" adds Portal but "GNOMEISH:KDEX" does not.
    const Session cases[] = {
        {"wayland-0", "wayland", ":0", nullptr, {Wayland, X11}},  // XWayland as the fallback
        {"wayland-0", nullptr, nullptr, nullptr, {Wayland}},
        {nullptr, "wayland", nullptr, nullptr, {Wayland}},
        {"", "x11", ":0", nullptr, {X11}},
        {nullptr, nullptr, ":1", nullptr, {X11}},
        {"wayland-0", "x11", ":0", nullptr, {X11, Wayland}},
        {nullptr, "tty", nullptr, nullptr, {}},
        {"", "", "", "", {}},
        // GNOME and KDE Plasma: the portal where the wlroots protocols are missing.
        {"wayland-0", "wayland", ":0", "GNOME", {Wayland, Portal, X11}},
        {"wayland-0", "wayland", nullptr, "ubuntu:GNOME", {Wayland, Portal}},
        {"wayland-0", "wayland", nullptr, "KDE", {Wayland, Portal}},
        {"wayland-0", "wayland", nullptr, "sway", {Wayland}},
        {"wayland-0", "wayland", nullptr, "GNOMEISH:KDEX", {Wayland}},
        {"", "x11", ":0", "GNOME", {X11}},
    };
    for (const Session& session : cases) {
        // A null prints as "-" and an empty string as nothing, which tells such rows apart when
        // one fails.
        EXPECT_EQ(desktopBackendOrder(session.waylandDisplay, session.sessionType, session.display,
                                      session.currentDesktop),
                  session.order)
            << (session.waylandDisplay ? session.waylandDisplay : "-") << " "
            << (session.sessionType ? session.sessionType : "-") << " "
            << (session.display ? session.display : "-") << " "
            << (session.currentDesktop ? session.currentDesktop : "-");
    }
}

}  // namespace
}  // namespace qv
