// The Desktop of GNOME and KDE Plasma Wayland sessions: keyboard and pointer input through the
// RemoteDesktop portal, which asks the user's permission once (the portal's restore token is
// kept in a file and offered again, so later sessions are not asked). GNOME lists no windows to
// other programs: finding, focusing and closing windows and the FOCUS value fail there with
// kNoWindowList; typing and clicks go to the focused window.
#pragma once

#include "core/event_log_sink.h"
#include "platform/desktop.h"
#include "platform/portal/remote_desktop_session.h"

#include <memory>
#include <mutex>
#include <string>

namespace qv::portal {

struct PortalDesktopOptions {
    std::string restoreTokenFile;  // where the restore token is kept; empty: not kept
    EventLogSink* log = nullptr;   // gets the refusals and the portal's failures ("Script")
    SessionTimeouts timeouts;
};

// What is logged when input cannot be had from the portal; once each, as every later input
// item fails without asking the portal again.
inline constexpr std::string_view kInputDenied = "input to other windows was refused";
inline constexpr std::string_view kInputNoAnswer = "the desktop did not answer the input request";
inline constexpr std::string_view kInputFailed = "the desktop's input portal failed";

class PortalDesktop final : public Desktop {
  public:
    // nullptr when the session bus has no RemoteDesktop portal. Nothing is asked of the user
    // until the first input.
    static std::unique_ptr<PortalDesktop> open(PortalDesktopOptions options);

    bool hasWindowList() const override { return false; }
    std::vector<TopLevelWindow> topLevelWindows() override { return {}; }
    std::vector<ChildText> childTexts(WindowId) override { return {}; }
    WindowId focusedWindow() override { return 0; }
    bool giveFocus(WindowId) override { return refuse(); }
    std::string focusedWindowTitle() override;
    bool requestClose(WindowId) override { return refuse(); }
    bool iconify(WindowId) override { return refuse(); }
    bool maximize(WindowId) override { return refuse(); }
    bool showWithoutFocus(WindowId, WindowId) override { return refuse(); }

    bool keyEvent(int virtualKey, bool down) override;
    bool sendKeyCode(int keyCode) override;
    bool typeText(const std::string& utf8) override;
    bool clickMouse(MouseButton button, int clicks) override;

    std::string backendName() const override { return "Wayland (RemoteDesktop portal)"; }

  private:
    explicit PortalDesktop(PortalDesktopOptions options);
    // A started session, asking the portal (once) when there is none yet.
    bool ensureSession();
    bool tapKeysym(std::uint32_t keysym);
    bool refuse();
    void log(std::string_view text);

    PortalDesktopOptions options_;
    // Input may come from the script runner and the FOCUS value's reader at once.
    std::recursive_mutex lock_;
    RemoteDesktopSession session_;
    bool refused_ = false;  // the portal said no or did not answer: it is not asked again
};

}  // namespace qv::portal
