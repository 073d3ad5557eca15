// The Desktop of GNOME and KDE Plasma Wayland sessions: keyboard and pointer input through the
// RemoteDesktop portal, which asks the user's permission once (the portal's restore token is
// kept in a file and offered again, so later sessions are not asked); on Plasma the windows
// through KWin's scripting interface (kwin_windows.h). GNOME lists no windows to other
// programs: finding, focusing and closing windows and the FOCUS value fail there with
// kNoWindowList; typing and clicks go to the focused window.
#pragma once

#include "core/event_log_sink.h"
#include "platform/desktop.h"
#include "platform/portal/kwin_windows.h"
#include "platform/portal/remote_desktop_session.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    // nullptr when the session bus has no RemoteDesktop portal, or before the application
    // object exists. Nothing is asked of the user until the first input.
    static std::unique_ptr<PortalDesktop> open(PortalDesktopOptions options);

    // With KWin's window list (KDE Plasma); without it (GNOME) the window calls fail and log
    // kNoWindowList, listings are empty.
    bool hasWindowList() const override { return kwin_ != nullptr; }
    // Front-most first; the process id is not known (0).
    std::vector<TopLevelWindow> topLevelWindows() override;
    // Empty for a window whose title another window shares (they cannot be told apart).
    std::vector<ChildText> childTexts(WindowId window) override;
    WindowId focusedWindow() override;
    bool giveFocus(WindowId window) override;
    std::string focusedWindowTitle() override;
    bool requestClose(WindowId window) override;
    bool iconify(WindowId window) override;
    bool maximize(WindowId window) override;
    bool showWithoutFocus(WindowId window, WindowId previous) override;

    bool keyEvent(int virtualKey, bool down) override;
    bool sendKeyCode(int keyCode) override;
    bool typeText(const std::string& utf8) override;
    bool clickMouse(MouseButton button, int clicks) override;

    std::string backendName() const override {
        return kwin_ ? "Wayland (RemoteDesktop portal, KWin window list)"
                     : "Wayland (RemoteDesktop portal)";
    }

  private:
    explicit PortalDesktop(PortalDesktopOptions options);
    // A started session, asking the portal (once) when there is none yet.
    bool ensureSession();
    bool tapKeysym(std::uint32_t keysym);
    bool refuse();
    void log(std::string_view text);
    // KWin's windows after `action` on `window` (0: none), with our ids given to them; nullopt
    // when there is no window list or KWin did not answer.
    std::optional<std::vector<std::pair<WindowId, KWinWindow>>> windows(KWinAction action,
                                                                        WindowId window = 0);
    // Does `action` to a window that is listed; false for a vanished one.
    bool act(KWinAction action, WindowId window);

    PortalDesktopOptions options_;
    // Input may come from the script runner and the FOCUS value's reader at once.
    std::recursive_mutex lock_;
    RemoteDesktopSession session_;
    bool refused_ = false;  // the portal said no or did not answer: it is not asked again
    std::unique_ptr<KWinWindows> kwin_;
    std::map<std::string, WindowId> ids_;  // KWin's internalId -> ours, counting from 1
    std::map<WindowId, std::string> internalIds_;
    WindowId nextId_ = 1;
};

}  // namespace qv::portal
