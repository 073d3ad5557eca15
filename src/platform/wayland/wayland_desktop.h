// The Desktop of a wlroots Wayland session (sway, Hyprland, labwc, river, Wayfire): windows
// through zwlr_foreign_toplevel_manager_v1, input through the virtual keyboard and pointer,
// widget texts through AT-SPI.
#pragma once

#include "platform/desktop.h"
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/wayland_session.h"

#include <memory>
#include <mutex>

namespace qv::wayland {

class WaylandDesktop final : public Desktop {
  public:
    // nullptr when there is no compositor at `displayName` (nullptr: $WAYLAND_DISPLAY) or it
    // offers no window list.
    static std::unique_ptr<WaylandDesktop> open(const char* displayName = nullptr);

    // Windows come front-most first in the order they were last active (the protocol tells no
    // stacking order); the process id is not known (0).
    std::vector<TopLevelWindow> topLevelWindows() override;
    // Empty for a window whose title another window shares (they cannot be told apart).
    std::vector<ChildText> childTexts(WindowId window) override;
    bool giveFocus(WindowId window) override;
    WindowId focusedWindow() override;
    std::string focusedWindowTitle() override;
    bool keyEvent(int virtualKey, bool down) override;
    bool sendKeyCode(int keyCode) override;
    bool typeText(const std::string& utf8) override;
    bool clickMouse(MouseButton button, int clicks) override;
    bool requestClose(WindowId window) override;
    bool iconify(WindowId window) override;
    bool maximize(WindowId window) override;
    bool showWithoutFocus(WindowId window, WindowId previous) override;
    std::string backendName() const override { return "Wayland (wlroots)"; }

    // The application id of a window (its program's name on Wayland), empty when unknown.
    std::string applicationId(WindowId window);

  private:
    explicit WaylandDesktop(std::unique_ptr<WaylandSession> session);
    // Brings the session up to date; the window with this id, or nullptr when it is gone.
    const Toplevel* current(WindowId window);

    // One connection serves every thread that asks (the FOCUS value is read beside a running
    // script); the calls nest, hence recursive.
    std::recursive_mutex lock_;
    std::unique_ptr<WaylandSession> session_;
    WaylandInput input_;
};

}  // namespace qv::wayland
