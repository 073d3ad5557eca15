// The desktop where no window can be reached (no X11 display: a Wayland session without X11
// access, the offscreen platform, a terminal): the monitor and scripts run all the same, and
// whatever needs a window fails here.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/event_log_sink.h"
#include "platform/desktop.h"

namespace qv {

class NullDesktop final : public Desktop {
  public:
    // With a log, each operation that would act on a window (focus, input, close, the focused
    // title) writes one ("Script", kNoWindowAccess) entry. Listings stay silent: they are
    // polled, and their empty answer is the truth.
    explicit NullDesktop(EventLogSink* log = nullptr) : log_(log) {}

    bool hasWindowAccess() const override { return false; }

    std::vector<TopLevelWindow> topLevelWindows() override { return {}; }
    std::vector<ChildText> childTexts(WindowId) override { return {}; }
    WindowId focusedWindow() override { return 0; }
    bool giveFocus(WindowId) override { return refuse(); }
    std::string focusedWindowTitle() override {
        refuse();
        return {};
    }
    bool keyEvent(int, bool) override { return refuse(); }
    bool sendKeyCode(int) override { return refuse(); }
    bool typeText(const std::string&) override { return refuse(); }
    bool clickMouse(MouseButton, int) override { return refuse(); }
    bool requestClose(WindowId) override { return refuse(); }
    bool iconify(WindowId) override { return refuse(); }
    bool maximize(WindowId) override { return refuse(); }
    bool showWithoutFocus(WindowId, WindowId) override { return refuse(); }

  private:
    bool refuse() {
        if (log_) log_->LogEvent("Script", kNoWindowAccess);
        return false;
    }

    EventLogSink* log_;
};

// The desktop of the running session, or a NullDesktop (logging to `log`) when there is none.
// Says in the log which backend serves the windows ("Desktop" label). Needs qv_platform_session
// linked, as openSystemDesktop() does.
inline std::unique_ptr<Desktop> openDesktopOrNull(EventLogSink* log) {
    if (std::unique_ptr<Desktop> desktop = openSystemDesktop(log)) {
        if (log) log->LogEvent("Desktop", "window access through " + desktop->backendName());
        return desktop;
    }
    if (log) log->LogEvent("Desktop", "no Wayland or X11 window access");
    return std::make_unique<NullDesktop>(log);
}

}  // namespace qv
