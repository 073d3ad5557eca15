// The desktop's input journal on X11: the RECORD extension listens to every key, button and
// pointer motion the server processes; XTest replays them.
#pragma once

#include "platform/input_journal.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_keyboard.h"

#include <atomic>
#include <memory>
#include <thread>

namespace qv::x11 {

class X11InputRecorder final : public InputRecorder {
  public:
    X11InputRecorder() = default;
    ~X11InputRecorder() override;
    bool start(std::function<void(const InputEvent&)> sink) override;
    void stop() override;
    std::string error() const override { return error_; }

  private:
    // `data` is the library's XRecordInterceptData, an unnamed struct that cannot be declared.
    void handle(void* data);

    std::unique_ptr<X11Display> control_;  // creates, and from the caller's thread disables
    std::unique_ptr<X11Display> data_;     // blocked in the recording thread
    std::unique_ptr<X11Display> keymap_;   // keysym look-ups from the recording thread
    unsigned long context_ = 0;
    std::thread thread_;
    std::function<void(const InputEvent&)> sink_;
    unsigned long startTime_ = 0;  // server time when recording began
    std::atomic<bool> started_{false};
    std::string error_;
};

class X11InputPlayer final : public InputPlayer {
  public:
    // nullptr when the display cannot be opened or lacks XTest.
    static std::unique_ptr<X11InputPlayer> open(const char* displayName = nullptr);
    bool keyEvent(int virtualKey, bool down) override;
    bool moveMouse(int x, int y) override;
    bool mouseButton(int button, bool down) override;

  private:
    explicit X11InputPlayer(std::unique_ptr<X11Display> display);
    std::unique_ptr<X11Display> display_;
    X11Keyboard keyboard_;
};

}  // namespace qv::x11
