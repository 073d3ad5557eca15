// Recording fakes of the desktop, the launcher, the bus and the event log for runner tests:
// a desktop whose windows the test opens and closes, and which remembers focus and input.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/event_log_sink.h"
#include "platform/bus.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/launcher.h"
#include "script/send_keys.h"

namespace qv::test {

class RecordingDesktop final : public Desktop {
  public:
    WindowId open(std::string title) {
        const WindowId id = nextId_++;
        windows_.insert(windows_.begin(), TopLevelWindow{id, std::move(title), 4242});
        return id;
    }
    void close(WindowId id) {
        std::erase_if(windows_, [id](const TopLevelWindow& w) { return w.id == id; });
    }

    std::vector<WindowId> focused;   // every window given the focus, in order
    std::vector<std::string> typed;  // every text typed
    std::vector<int> keyCodes;       // every key code pressed
    std::vector<WindowId> closeRequests;

    std::vector<TopLevelWindow> topLevelWindows() override { return windows_; }
    std::vector<ChildText> childTexts(WindowId) override { return {}; }
    bool giveFocus(WindowId window) override {
        focused.push_back(window);
        auto it = std::find_if(windows_.begin(), windows_.end(),
                               [window](const TopLevelWindow& w) { return w.id == window; });
        if (it == windows_.end()) return false;
        std::rotate(windows_.begin(), it, it + 1);
        return true;
    }
    WindowId focusedWindow() override { return windows_.empty() ? 0 : windows_.front().id; }
    std::string focusedWindowTitle() override {
        return windows_.empty() ? std::string() : windows_.front().title;
    }
    bool keyEvent(int, bool) override { return true; }
    bool sendKeyCode(int keyCode) override {
        keyCodes.push_back(keyCode);
        return true;
    }
    bool typeText(const std::string& utf8) override {
        typed.push_back(utf8);
        return true;
    }
    bool clickMouse(MouseButton, int) override { return true; }
    bool requestClose(WindowId window) override {
        closeRequests.push_back(window);
        return true;
    }
    bool iconify(WindowId) override { return true; }
    bool maximize(WindowId) override { return true; }
    bool showWithoutFocus(WindowId, WindowId) override { return true; }
    void beep() override {}

    // Everything typed so far, as one text.
    std::string allTyped() const {
        std::string all;
        for (const auto& text : typed) all += text;
        return all;
    }

  private:
    std::vector<TopLevelWindow> windows_;
    WindowId nextId_ = 100;
};

class RecordingLauncher final : public Launcher {
  public:
    std::vector<StartRequest> starts;
    std::vector<std::string> ended;
    ProcessStatus status;  // what lastProcessStatus() reports

    StartResult startProgram(const StartRequest& request) override {
        starts.push_back(request);
        status = {ProcessState::Running, 0};
        return {true, 5000 + static_cast<int>(starts.size()), 0, true};
    }
    ProcessStatus lastProcessStatus() override { return status; }
    int shellOpen(const std::string&, const std::string& file, const std::vector<std::string>&,
                  const std::string&, WindowMode) override {
        starts.push_back({file, {}, {}, ProcessPriority::Normal, WindowMode::Normal});
        return kShellOk;
    }
    int endProcesses(const std::string& executable) override {
        ended.push_back(executable);
        return 1;
    }
};

class RecordingBus final : public Bus {
  public:
    struct Call {
        std::string busName, objectPath, method;
        std::vector<std::string> arguments;
    };
    std::vector<Call> calls;
    BusCallResult callMethod(const std::string& busName, const std::string& objectPath,
                             const std::string& interfaceMethod,
                             const std::vector<std::string>& arguments) override {
        calls.push_back({busName, objectPath, interfaceMethod, arguments});
        return {BusCallStatus::Delivered, {}};
    }
};

class RecordingLog final : public EventLogSink {
  public:
    std::vector<std::pair<std::string, std::string>> lines;
    void LogEvent(std::string_view label, std::string_view data) override {
        lines.emplace_back(std::string(label), std::string(data));
    }
    // The data of every line with this label, in order.
    std::vector<std::string> data(std::string_view label) const {
        std::vector<std::string> result;
        for (const auto& [l, d] : lines) {
            if (l == label) result.push_back(d);
        }
        return result;
    }
};

// Moves a settable clock on to the moment the keys wait for, so no test waits for real.
class ClockPacer final : public KeyPacer {
  public:
    explicit ClockPacer(ManualClock& clock) : clock_(clock) {}
    void waitUntil(Time target) override {
        if (target > clock_.now()) clock_.set(clock_.today(), target);
    }

  private:
    ManualClock& clock_;
};

}  // namespace qv::test
