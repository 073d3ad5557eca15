// Synthetic keyboard and mouse input through XTest, typing text so that every character arrives
// as itself whatever the keyboard layout.
#pragma once

#include "platform/desktop.h"
#include "platform/x11/x11_display.h"

#include <string>
#include <vector>

namespace qv::x11 {

class X11Keyboard {
  public:
    explicit X11Keyboard(X11Display& display);
    ~X11Keyboard();  // gives back the spare keys it bound
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // Whether the XTest extension is there; every other call fails without it.
    bool available() const { return available_; }

    bool keyEvent(int virtualKey, bool down);
    // Like keyEvent, but a key the layout lacks is bound to a spare keycode on its press and
    // stays bound until its release, so that a replayed journal can hold it.
    bool holdKey(int virtualKey, bool down);
    bool sendKeyCode(int keyCode);
    bool typeText(const std::string& utf8);
    bool clickMouse(MouseButton button, int clicks);

  private:
    struct Stroke {
        unsigned keycode = 0;
        bool shift = false;
    };
    struct Plan;

    // The key (and whether Shift is needed) that types `keysym` in the active group, or
    // keycode 0 when the layout lacks it. With `allowShift` false only unshifted keys count.
    Stroke findKey(unsigned long keysym, bool allowShift);
    void loadLayout();
    unsigned modifierKeycode(unsigned long keysym);
    void tap(const Stroke& stroke);
    bool typeCodePoints(const std::vector<unsigned long>& keysyms);
    size_t segmentEnd(const std::vector<unsigned long>& keysyms, size_t begin,
                      std::vector<unsigned long>& missing);
    void bind(const std::vector<unsigned long>& missing, const std::vector<unsigned long>& keep);
    void settle(size_t changes);
    void unbindAll();
    bool capsLockOn();

    X11Display& display_;
    bool available_ = false;
    std::vector<unsigned> spareKeycodes_;  // keycodes without any symbol
    // Spare keys bound for the text being typed (keycode, keysym).
    std::vector<std::pair<unsigned, unsigned long>> bound_;
    // Keys held through holdKey on a bound keycode (virtual key, keycode).
    std::vector<std::pair<int, unsigned>> heldBound_;
    // keysyms of the active group: per keycode its unshifted and shifted symbol
    std::vector<std::pair<unsigned long, unsigned long>> levels_;
    int minKeycode_ = 8;
};

}  // namespace qv::x11
