// Which backend is tried first for which session.
#include "platform/session/session_desktop.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct Session {
    const char* waylandDisplay;
    const char* sessionType;
    const char* display;
    std::vector<DesktopBackend> order;
};

TEST(SessionDesktopTest, BackendOrderFollowsTheSession) {
    using enum DesktopBackend;
    const Session cases[] = {
        {"wayland-0", "wayland", ":0", {Wayland, X11}},  // XWayland as the fallback
        {"wayland-0", nullptr, nullptr, {Wayland}},
        {nullptr, "wayland", nullptr, {Wayland}},
        {"", "x11", ":0", {X11}},
        {nullptr, nullptr, ":1", {X11}},
        {"wayland-0", "x11", ":0", {X11, Wayland}},
        {nullptr, "tty", nullptr, {}},
        {"", "", "", {}},
    };
    for (const Session& session : cases) {
        EXPECT_EQ(desktopBackendOrder(session.waylandDisplay, session.sessionType, session.display),
                  session.order)
            << (session.waylandDisplay ? session.waylandDisplay : "-") << " "
            << (session.sessionType ? session.sessionType : "-") << " "
            << (session.display ? session.display : "-");
    }
}

}  // namespace
}  // namespace qv
