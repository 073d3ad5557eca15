// Synthetic keyboard and pointer input on a wlroots compositor: zwp_virtual_keyboard_v1 with a
// keymap of our own (see WaylandKeymap) and zwlr_virtual_pointer_v1.
#pragma once

#include "platform/desktop.h"
#include "platform/wayland/wayland_keymap.h"
#include "platform/wayland/wayland_session.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct zwp_virtual_keyboard_v1;
struct zwlr_virtual_pointer_v1;

namespace qv::wayland {

class WaylandInput {
  public:
    explicit WaylandInput(WaylandSession& session);
    ~WaylandInput();
    WaylandInput(const WaylandInput&) = delete;
    WaylandInput& operator=(const WaylandInput&) = delete;

    bool canType() const { return keyboard_ != nullptr; }
    bool canClick() const { return pointer_ != nullptr; }

    bool keyEvent(int virtualKey, bool down);
    bool sendKeyCode(int keyCode);
    bool typeText(const std::string& utf8);
    bool clickMouse(MouseButton button, int clicks);

  private:
    // Uploads a keymap holding `extraKeysyms` unless the present one has them all.
    bool useKeymap(const std::vector<std::uint32_t>& extraKeysyms);
    void key(std::uint32_t keycode, bool down);
    void sendModifiers(std::uint32_t depressed, std::uint32_t locked);
    // Taps the key of `keysym` with Shift added when its level needs it.
    void tap(const KeyPosition& position);
    // Sends what is queued and waits until the compositor has handled it.
    bool settle();

    WaylandSession& session_;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    std::optional<WaylandKeymap> keymap_;
    std::vector<std::uint32_t> keymapExtras_;
    std::uint32_t depressed_ = 0;  // modifiers held through keyEvent()
    std::uint32_t locked_ = 0;     // Caps Lock
};

}  // namespace qv::wayland
