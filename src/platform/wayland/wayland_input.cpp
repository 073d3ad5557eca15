// WaylandInput: the virtual keyboard carries no state of its own on the compositor side, so
// the modifiers are sent explicitly beside the modifier keys, and Caps Lock is lifted while
// text is typed so that each character arrives as itself.
#include "platform/wayland/wayland_input.h"

#include "platform/x11/virtual_keys.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <set>

namespace qv::wayland {

namespace {

// Turns virtual-key codes, script key codes, text and mouse clicks into requests on two virtual
// devices that live as long as the WaylandInput. Keyboard calls go from a code or character to a
// keysym, then to a KeyPosition in the current WaylandKeymap, and from there to key and modifier
// requests. keyEvent() and typeText() share keymap_, depressed_ and locked_, so a modifier held by
// one call still counts in the next. A keymap has to be uploaded before the first key request,
// which the constructor sees to. The public input calls end in settle(), so their result also
// tells whether the connection still works.
constexpr std::uint32_t kButtonLeft = 0x110;  // linux/input-event-codes.h BTN_LEFT
constexpr std::uint32_t kButtonRight = 0x111;
constexpr std::uint32_t kButtonMiddle = 0x112;
// Events sent between two waits for the compositor, to keep the queues short.
constexpr int kEventsPerBatch = 64;

std::uint32_t now() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Decodes leniently: a malformed or cut-off sequence yields no character, and decoding resumes at
// the byte after its lead, so one bad byte does not swallow the valid text behind it.
std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead >= 0x80 && lead < 0xC0) length = 1;  // a stray continuation byte
        // The mask strips the length marker from the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four. For E2 82 AC, 0xE2 gives 2, then (2 << 6) | 0x02 = 0x82, then
        // (0x82 << 6) | 0x2C = 0x20AC, the euro sign.
        char32_t codePoint = length == 1 ? lead : lead & (0x3F >> (length - 1));
        // The length test comes before the loop, because the loop reads text[i + k] without a
        // check of its own.
        bool valid = !(lead >= 0x80 && lead < 0xC0) && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (valid) out.push_back(codePoint);
        i += valid ? length : 1;
    }
    return out;
}

}  // namespace

// Each device is optional: it stays null when the compositor does not offer its manager, and
// canType() and canClick() report that. The session is kept by reference and must outlive this
// object, as the destructor still talks through it.
WaylandInput::WaylandInput(WaylandSession& session) : session_(session) {
    if (session_.keyboardManager()) {
        keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
            session_.keyboardManager(), session_.seat());
        // An empty list asks for the table's keys alone. A keyboard without a keymap cannot send
        // keys, so on failure it is given up and the keyboard calls then return false.
        if (!useKeymap({})) {
            zwp_virtual_keyboard_v1_destroy(keyboard_);
            keyboard_ = nullptr;
        }
    }
    if (session_.pointerManager()) {
        pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(session_.pointerManager(),
                                                                          session_.seat());
    }
    settle();
}

WaylandInput::~WaylandInput() {
    if (keyboard_) zwp_virtual_keyboard_v1_destroy(keyboard_);
    if (pointer_) zwlr_virtual_pointer_v1_destroy(pointer_);
    settle();
}

// Builds the new keymap completely before replacing anything: on failure keymap_ and keymapExtras_
// still describe the keymap uploaded last. The extras are replaced, not added to, so keysyms of an
// earlier run may be gone afterwards.
bool WaylandInput::useKeymap(const std::vector<std::uint32_t>& extraKeysyms) {
    if (keymap_ && std::all_of(extraKeysyms.begin(), extraKeysyms.end(),
                               [&](std::uint32_t keysym) { return keymap_->find(keysym); })) {
        return true;
    }
    auto keymap = WaylandKeymap::build(extraKeysyms);
    if (!keymap) return false;
    const std::string& text = keymap->text();
    const int fd = memfd_create("qv-keymap", MFD_CLOEXEC);
    if (fd < 0) return false;
    const std::size_t size = text.size() + 1;  // with the terminating NUL
    const bool written = write(fd, text.c_str(), size) == static_cast<ssize_t>(size);
    if (written) zwp_virtual_keyboard_v1_keymap(keyboard_, XKB_KEYMAP_FORMAT_TEXT_V1, fd, size);
    // libwayland duplicates the descriptor when it queues the request, so this one can be closed
    // before anything has been sent.
    close(fd);
    if (!written) return false;
    keymap_ = std::move(keymap);
    keymapExtras_ = extraKeysyms;
    // States the held modifiers and Caps Lock again for the new keymap, so that a swap in the
    // middle of a held Shift does not lose it.
    sendModifiers(depressed_, locked_);
    return true;
}

void WaylandInput::key(std::uint32_t keycode, bool down) {
    // The protocol speaks evdev codes, eight below the XKB keycode.
    zwp_virtual_keyboard_v1_key(
        keyboard_, now(), keycode - 8,
        down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

// The two zeros are the latched modifiers and the layout group; the keymap has a single group, and
// latches are not used.
void WaylandInput::sendModifiers(std::uint32_t depressed, std::uint32_t locked) {
    zwp_virtual_keyboard_v1_modifiers(keyboard_, depressed, 0, locked, 0);
}

// Shift is added through the modifier mask alone, without pressing a Shift key, and taken back
// after the tap. If keyEvent() already holds Shift, the mask is left as it is. The caller must
// have loaded a keymap that has this position.
void WaylandInput::tap(const KeyPosition& position) {
    const std::uint32_t shift = keymap_->masks().shift;
    const bool addShift = position.shifted && !(depressed_ & shift);
    if (addShift) sendModifiers(depressed_ | shift, 0);
    key(position.keycode, true);
    key(position.keycode, false);
    if (addShift) sendModifiers(depressed_, 0);
}

// A round trip returns the number of events handled, or -1 on error, so 0 is a success too.
bool WaylandInput::settle() {
    return wl_display_roundtrip(session_.display()) >= 0;
}

bool WaylandInput::keyEvent(int virtualKey, bool down) {
    if (!keyboard_) return false;
    const auto keysym = static_cast<std::uint32_t>(x11::keysymForVirtualKey(virtualKey & 0xFF));
    // Asking for the extras already loaded keeps the present keymap, so a plain key press between
    // two texts causes no upload.
    if (!keysym || !useKeymap(keymapExtras_)) return false;
    const auto position = keymap_->find(keysym);
    if (!position) return false;
    const ModifierMasks& masks = keymap_->masks();
    std::uint32_t mask = 0;
    if (keysym == XKB_KEY_Shift_L || keysym == XKB_KEY_Shift_R) mask = masks.shift;
    if (keysym == XKB_KEY_Control_L || keysym == XKB_KEY_Control_R) mask = masks.control;
    if (keysym == XKB_KEY_Alt_L || keysym == XKB_KEY_Alt_R) mask = masks.alt;
    // The key request alone does not change the modifier state, so the new mask follows it. Caps
    // Lock flips on the press only; its release leaves locked_ as it is.
    key(position->keycode, down);
    if (mask) {
        depressed_ = down ? (depressed_ | mask) : (depressed_ & ~mask);
        sendModifiers(depressed_, locked_);
    } else if (keysym == XKB_KEY_Caps_Lock && down) {
        locked_ ^= masks.lock;
        sendModifiers(depressed_, locked_);
    }
    return settle();
}

// Mouse codes are handled first and so work without a virtual keyboard. The low byte is the key
// and the bits above it are modifiers. The keysym is checked before any modifier goes down, so an
// unknown key leaves nothing pressed.
bool WaylandInput::sendKeyCode(int keyCode) {
    if (const auto click = mouseClickOfKeyCode(keyCode))
        return clickMouse(click->button, click->clicks);
    if (!keyboard_ || keyCode < 8 || keyCode > 0x7FF) return false;
    const auto keysym = static_cast<std::uint32_t>(x11::keysymForVirtualKey(keyCode & 0xFF));
    if (!keysym) return false;
    std::vector<int> modifiers;
    if (keyCode & kShiftBit) modifiers.push_back(kVirtualKeyShift);
    if (keyCode & kCtrlBit) modifiers.push_back(kVirtualKeyControl);
    if (keyCode & kAltBit) modifiers.push_back(kVirtualKeyAlt);
    bool sent = true;
    // The &= evaluates its right side even after a failure, so the releases below are still
    // attempted. Modifiers are released in the reverse of the order they were pressed.
    for (int modifier : modifiers) sent &= keyEvent(modifier, true);
    sent &= keyEvent(keyCode & 0xFF, true);
    sent &= keyEvent(keyCode & 0xFF, false);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) sent &= keyEvent(*it, false);
    return sent;
}

// Code points that have no keysym are left out and do not make the call fail. Text with many
// different characters is split into runs, each typed with a keymap that holds it.
bool WaylandInput::typeText(const std::string& utf8) {
    if (!keyboard_) return false;
    std::vector<std::uint32_t> keysyms;
    for (char32_t codePoint : decodeUtf8(utf8)) {
        if (auto keysym = static_cast<std::uint32_t>(x11::keysymForCodePoint(codePoint))) {
            keysyms.push_back(keysym);
        }
    }
    // Runs of text whose keysyms fit in one keymap beside the table's keys.
    const bool lifted = locked_ != 0;
    std::size_t start = 0;
    while (start < keysyms.size()) {
        std::set<std::uint32_t> distinct;
        std::size_t end = start;
        while (end < keysyms.size()) {
            // Both cases of a letter share one key, so they are counted as one: "aAb" needs two
            // keys. Table keys are counted as well although they take no extra room, which makes a
            // run shorter than it could be but never too long.
            distinct.insert(xkb_keysym_to_lower(keysyms[end]));
            if (distinct.size() > WaylandKeymap::freeKeys()) break;
            ++end;
        }
        if (!useKeymap({keysyms.begin() + start, keysyms.begin() + end})) return false;
        if (start == 0 && lifted) sendModifiers(depressed_, 0);
        int events = 0;
        for (std::size_t i = start; i < end; ++i) {
            tap(*keymap_->find(keysyms[i]));
            // Counts characters, not requests: each one is at least a press and a release, so a
            // batch of 64 queues 128 requests or more.
            if (++events % kEventsPerBatch == 0 && !settle()) return false;
        }
        start = end;
    }
    if (lifted) sendModifiers(depressed_, locked_);
    return settle();
}

// A button other than left or right is sent as the middle one. With zero or fewer clicks nothing
// is pressed and only the round trip is made.
bool WaylandInput::clickMouse(MouseButton button, int clicks) {
    if (!pointer_) return false;
    const std::uint32_t code = button == MouseButton::Left    ? kButtonLeft
                               : button == MouseButton::Right ? kButtonRight
                                                              : kButtonMiddle;
    for (int i = 0; i < clicks; ++i) {
        zwlr_virtual_pointer_v1_button(pointer_, now(), code, WL_POINTER_BUTTON_STATE_PRESSED);
        // A frame ends a group of pointer events that belong together. Press and release each get
        // their own, so that they arrive as two separate steps.
        zwlr_virtual_pointer_v1_frame(pointer_);
        zwlr_virtual_pointer_v1_button(pointer_, now(), code, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer_);
    }
    return settle();
}

}  // namespace qv::wayland
