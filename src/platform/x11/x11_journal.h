// The desktop's input journal on X11: the RECORD extension listens to every key, button and
// pointer motion the server processes; XTest replays them.
#pragma once

#include "platform/input_journal.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_keyboard.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace qv::x11 {

class X11InputRecorder final : public InputRecorder {
  public:
    X11InputRecorder() = default;
    ~X11InputRecorder() override;
    void reserveKeys(int virtualKey, unsigned modifiers) override;
    bool start(std::function<void(const InputEvent&)> sink) override;
    void stop() override;
    std::string error() const override { return error_; }

  private:
    struct Reserved {
        int virtualKey;
        unsigned modifiers;
    };
    struct Grab {
        unsigned keycode;
        unsigned modifiers;  // X modifier mask, lock keys included
    };
    void grabReservedKeys();
    void releaseGrabs();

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
    std::vector<Reserved> reserved_;
    std::vector<Grab> grabs_;  // passive grabs on the root window, held while recording
    std::atomic<bool> reservedHeld_{false};  // a reserved key is down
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
