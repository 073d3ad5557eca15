// Recording and replaying the keyboard and mouse of the whole desktop, as a journal of input
// events. The X11 implementation lives in platform/x11 (RECORD to listen, XTest to replay).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qv {

struct InputEvent {
    enum class Kind { KeyDown, KeyUp, ButtonDown, ButtonUp, Motion };
    Kind kind = Kind::Motion;
    int virtualKey = 0;  // key events: the virtual-key code of the key
    int scanCode = 0;    // key events: the hardware key number
    int button = 0;      // button events: 1 left, 2 middle, 3 right
    int x = 0;           // pointer position on the screen
    int y = 0;
    std::uint32_t time = 0;  // milliseconds since recording started
};

// Modifier keys of a combination the recorder reserves.
enum KeyModifier : unsigned { kModifierShift = 1, kModifierControl = 2, kModifierAlt = 4 };

class InputRecorder {
  public:
    virtual ~InputRecorder() = default;
    // Keeps a key combination from every program while recording: its presses still reach the
    // journal, but no window receives the key (the modifiers, pressed first, do), whatever
    // Caps Lock, Num Lock and Scroll Lock are. Call before start(); stop() gives it back. When
    // another program holds the combination the recording goes on and the key reaches the
    // focused window as before.
    virtual void reserveKeys(int virtualKey, unsigned modifiers) = 0;
    // Starts listening; events arrive on a thread of the recorder, in order. Keys without a
    // virtual-key code and wheel buttons are not delivered. Returns false (nothing started)
    // when the desktop cannot be recorded; error() then says why.
    virtual bool start(std::function<void(const InputEvent&)> sink) = 0;
    // Stops listening; returns after the last event has been delivered. Safe to call twice.
    virtual void stop() = 0;
    virtual std::string error() const = 0;
};

class InputPlayer {
  public:
    virtual ~InputPlayer() = default;
    // Presses or releases the key of a virtual-key code; a key the layout lacks is bound to a
    // spare key code while it is held. False, sending nothing, for a code without a key.
    virtual bool keyEvent(int virtualKey, bool down) = 0;
    // Moves the pointer to a screen position.
    virtual bool moveMouse(int x, int y) = 0;
    // Presses or releases a mouse button (1 left, 2 middle, 3 right) where the pointer is.
    virtual bool mouseButton(int button, bool down) = 0;
};

// The recorder and player of the running session (X11 via $DISPLAY), or nullptr when there is
// no display. Defined by qv_platform_x11.
std::unique_ptr<InputRecorder> openSystemInputRecorder();
std::unique_ptr<InputPlayer> openSystemInputPlayer();

}  // namespace qv
