// XTest input: keys looked up in the active layout group; characters the layout lacks are
// typed by binding a spare keycode to them for the moment (keymap changes are batched because
// every change makes the receiving programs reload their keymap).
#include "platform/x11/x11_keyboard.h"

#include "platform/x11/virtual_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace qv::x11 {

namespace {

// Programs fetch the new keymap after a change; a key event sent before they have it would be
// read with the old map.
constexpr auto kKeymapSettle = std::chrono::milliseconds(30);
// The full wait grows with the number of changes: three new bindings give 30 + 3 * 40 = 150 ms in
// settle().
constexpr auto kKeymapSettlePerKey = std::chrono::milliseconds(40);

// Gives one keysym per code point. Code points that keysymForCodePoint() answers with 0 are
// dropped, so the result can be shorter than the text, or empty, and never holds a 0.
std::vector<unsigned long> decodeUtf8(const std::string& text) {
    std::vector<unsigned long> keysyms;
    keysyms.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80         ? 0
                    : (lead >> 5) == 6  ? 1
                    : (lead >> 4) == 14 ? 2
                    : (lead >> 3) == 30 ? 3
                                        : -1;
        // The last continuation byte sits at i + extra and must lie inside the text. A lone 0xC3
        // at the end fails this (0 + 1 >= 1), so a cut-off character is dropped instead of read
        // past the end.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            ++i;  // a stray byte is skipped
            continue;
        }
        // The shifted mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one,
        // two or three extra bytes. For C3 A9 that is 0x03, and the loop makes (0x03 << 6) | 0x29
        // = 0xE9.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // A broken sequence costs only its lead byte, so a good character inside it survives: C3
        // 41 still yields "A".
        i += valid ? static_cast<size_t>(extra) + 1 : 1;
        if (!valid) continue;
        if (unsigned long keysym = keysymForCodePoint(cp)) keysyms.push_back(keysym);
    }
    return keysyms;
}

}  // namespace

// Only a reference to the display is kept, and the destructor may still send requests through it,
// so the display must outlive this object. XTestGrabControl lets this connection's input through
// while another client has the server grabbed.
X11Keyboard::X11Keyboard(X11Display& display) : display_(display) {
    int event = 0, error = 0, major = 0, minor = 0;
    available_ = XTestQueryExtension(display_.get(), &event, &error, &major, &minor);
    XTestGrabControl(display_.get(), True);
}

// Reads the server's current map and group afresh, since either may have changed since the last
// input. levels_[i] describes keycode minKeycode_ + i, so the loop must add exactly one entry per
// keycode. Without a map both lists stay empty and findKey() finds nothing.
void X11Keyboard::loadLayout() {
    Display* dpy = display_.get();
    XkbDescPtr xkb = XkbGetMap(dpy, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    XkbStateRec state{};
    XkbGetState(dpy, XkbUseCoreKbd, &state);
    levels_.clear();
    spareKeycodes_.clear();
    if (!xkb) return;
    minKeycode_ = xkb->min_key_code;
    for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
        const int groups = XkbKeyNumGroups(xkb, kc);
        if (groups == 0) {
            levels_.emplace_back(NoSymbol, NoSymbol);
            spareKeycodes_.push_back(static_cast<unsigned>(kc));
            continue;
        }
        // A key may have fewer groups than the layout: with group 1 active, a key that has one
        // group is read in group 0.
        const int group = state.group < groups ? state.group : 0;
        const int width = XkbKeyGroupWidth(xkb, kc, group);
        unsigned long plain = XkbKeySymEntry(xkb, kc, 0, group);
        unsigned long shifted = width > 1 ? XkbKeySymEntry(xkb, kc, 1, group) : NoSymbol;
        // Only a second level that Shift alone reaches counts as the shifted symbol.
        XkbKeyTypePtr type = XkbKeyKeyType(xkb, kc, group);
        bool shiftReaches = false;
        for (int m = 0; type && m < type->map_count; ++m) {
            const XkbKTMapEntryRec& entry = type->map[m];
            // The mask must be Shift and nothing else, because tap() presses no other modifier. An
            // entry that also wants another modifier does not count.
            if (entry.active && entry.level == 1 && entry.mods.mask == ShiftMask) {
                shiftReaches = true;
            }
        }
        if (!shiftReaches) shifted = NoSymbol;
        levels_.emplace_back(plain, shifted);
    }
    XkbFreeKeyboard(xkb, 0, True);
    // Bind from the top of the range, where keyboards rarely have real keys.
    std::reverse(spareKeycodes_.begin(), spareKeycodes_.end());
}

// All unshifted symbols are searched before any shifted one, so a symbol found on both levels is
// typed without Shift; among equals the lowest keycode wins. `keysym` must not be 0, which would
// match the empty entry of a spare key.
X11Keyboard::Stroke X11Keyboard::findKey(unsigned long keysym, bool allowShift) {
    for (size_t i = 0; i < levels_.size(); ++i) {
        if (levels_[i].first == keysym)
            return {static_cast<unsigned>(minKeycode_ + static_cast<int>(i)), false};
    }
    if (allowShift) {
        for (size_t i = 0; i < levels_.size(); ++i) {
            if (levels_[i].second == keysym)
                return {static_cast<unsigned>(minKeycode_ + static_cast<int>(i)), true};
        }
    }
    return {};
}

// Prefers the active group and falls back to Xlib's own look-up, which also covers symbols on
// other levels or groups. The result is 0 when neither has the key.
unsigned X11Keyboard::modifierKeycode(unsigned long keysym) {
    if (Stroke stroke = findKey(keysym, false); stroke.keycode) return stroke.keycode;
    return XKeysymToKeycode(display_.get(), keysym);
}

// Shift has to go down before the key and up after it, or the key would be read unshifted. The
// events are only queued here; a later sync in the callers makes sure they reach the server.
void X11Keyboard::tap(const Stroke& stroke) {
    Display* dpy = display_.get();
    const unsigned shift = stroke.shift ? modifierKeycode(XK_Shift_L) : 0;
    if (shift) XTestFakeKeyEvent(dpy, shift, True, CurrentTime);
    XTestFakeKeyEvent(dpy, stroke.keycode, True, CurrentTime);
    XTestFakeKeyEvent(dpy, stroke.keycode, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
}

// The sync comes first so that the wait starts only after the server has handled the mapping
// changes.
void X11Keyboard::settle(size_t changes) {
    display_.sync();
    std::this_thread::sleep_for(kKeymapSettle + kKeymapSettlePerKey * changes);
}

// Free spare keycodes are used up first, then keycodes bound to symbols outside `keep`. When both
// run out the remaining symbols stay unbound, so callers look the key up again afterwards.
// loadLayout() must have run, since levels_ is indexed by keycode.
void X11Keyboard::bind(const std::vector<unsigned long>& missing,
                       const std::vector<unsigned long>& keep) {
    // Collected before the loop changes bound_, so a key bound in this call is not evicted by it.
    std::vector<unsigned> evictable;
    for (const auto& [keycode, keysym] : bound_) {
        if (std::find(keep.begin(), keep.end(), keysym) == keep.end()) evictable.push_back(keycode);
    }
    size_t nextFree = 0, nextEvict = 0;
    for (unsigned long keysym : missing) {
        unsigned keycode = 0;
        if (nextFree < spareKeycodes_.size()) {
            keycode = spareKeycodes_[nextFree++];
        } else if (nextEvict < evictable.size()) {
            keycode = evictable[nextEvict++];
        } else {
            break;
        }
        KeySym lower = 0, upper = 0;
        XConvertCase(keysym, &lower, &upper);
        // The wanted symbol is put on the unshifted level, so no Shift is needed: "é" gives the
        // pair é, É, while "É" gives É, É.
        KeySym pair[2] = {keysym, keysym == lower ? upper : keysym};
        XChangeKeyboardMapping(display_.get(), static_cast<int>(keycode), 2, pair, 1);
        // An evicted keycode loses its old entry here, which keeps bound_ at one entry per
        // keycode.
        std::erase_if(bound_, [&](const auto& entry) { return entry.first == keycode; });
        bound_.emplace_back(keycode, keysym);
        // Mirrors the change locally, so findKey() sees the new key without another loadLayout().
        levels_[keycode - static_cast<unsigned>(minKeycode_)] = {pair[0], pair[1]};
    }
    spareKeycodes_.erase(spareKeycodes_.begin(),
                         spareKeycodes_.begin() + static_cast<std::ptrdiff_t>(nextFree));
    // Programs fetch the whole keymap on every change; keys sent sooner would be misread.
    settle(missing.size());
}

void X11Keyboard::unbindAll() {
    // Leaving early spares text that the layout covers fully the settling delay.
    if (bound_.empty()) return;
    // Keys just sent must still be read with the symbols they were bound to.
    settle(bound_.size());
    for (const auto& entry : bound_) {
        KeySym pair[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(display_.get(), static_cast<int>(entry.first), 2, pair, 1);
        // The keycode becomes free again for the next bind(), and its emptied levels_ entry keeps
        // findKey() from choosing it.
        spareKeycodes_.push_back(entry.first);
        levels_[entry.first - static_cast<unsigned>(minKeycode_)] = {NoSymbol, NoSymbol};
    }
    bound_.clear();
    display_.sync();
}

// The keymap belongs to the server, not to this connection, so bindings left behind would outlive
// the program.
X11Keyboard::~X11Keyboard() {
    unbindAll();
}

bool X11Keyboard::capsLockOn() {
    XkbStateRec state{};
    XkbGetState(display_.get(), XkbUseCoreKbd, &state);
    return (state.locked_mods & LockMask) != 0;
}

// Finds the longest run from `begin` that one set of bindings can type, and collects its distinct
// new symbols in `missing`. With two spare keys and nothing bound, "αβαγ" on a layout without
// Greek ends at index 3: the second α costs nothing, but γ would need 2 + 0 + 1 > 2 keys. A result
// equal to `begin` means not even the first symbol fits.
size_t X11Keyboard::segmentEnd(const std::vector<unsigned long>& keysyms, size_t begin,
                               std::vector<unsigned long>& missing) {
    // A segment needs no more new symbols than there are free spare keys plus bound keys that
    // the segment itself does not use.
    std::vector<unsigned long> usedBound;
    size_t end = begin;
    for (; end < keysyms.size(); ++end) {
        const unsigned long keysym = keysyms[end];
        const bool isBound = std::any_of(bound_.begin(), bound_.end(),
                                         [&](const auto& entry) { return entry.second == keysym; });
        // Tested before findKey(), because levels_ lists bound keys too. A bound key the segment
        // uses cannot be evicted, so it takes a place in the same budget as a new symbol, once per
        // symbol.
        if (isBound) {
            if (std::find(usedBound.begin(), usedBound.end(), keysym) == usedBound.end()) {
                if (missing.size() + usedBound.size() + 1 > spareKeycodes_.size() + bound_.size())
                    break;
                usedBound.push_back(keysym);
            }
            continue;
        }
        if (findKey(keysym, true).keycode) continue;
        if (std::find(missing.begin(), missing.end(), keysym) != missing.end()) continue;
        if (missing.size() + usedBound.size() + 1 > spareKeycodes_.size() + bound_.size()) break;
        missing.push_back(keysym);
    }
    return end;
}

// Works in segments of bind, tap and unbind, so the settling delay is paid per segment and not per
// character.
bool X11Keyboard::typeCodePoints(const std::vector<unsigned long>& keysyms) {
    for (size_t begin = 0; begin < keysyms.size();) {
        std::vector<unsigned long> missing;
        const size_t end = segmentEnd(keysyms, begin, missing);
        if (end == begin) {
            ++begin;  // no spare key at all: this character cannot be typed
            continue;
        }
        if (!missing.empty()) {
            // The whole segment is kept, not just its new symbols, so bind() cannot evict a key
            // that a later character here relies on.
            std::vector<unsigned long> keep(keysyms.begin() + static_cast<std::ptrdiff_t>(begin),
                                            keysyms.begin() + static_cast<std::ptrdiff_t>(end));
            bind(missing, keep);
        }
        for (size_t i = begin; i < end; ++i) {
            if (Stroke stroke = findKey(keysyms[i], true); stroke.keycode) tap(stroke);
        }
        // Returns the spare keycodes, so the next segment can use them for other symbols.
        unbindAll();
        begin = end;
    }
    return true;
}

// Text without any usable character counts as success, and characters that no key can be found for
// are skipped without changing the result.
bool X11Keyboard::typeText(const std::string& utf8) {
    if (!available_) return false;
    const std::vector<unsigned long> keysyms = decodeUtf8(utf8);
    if (keysyms.empty()) return true;
    loadLayout();
    const bool caps = capsLockOn();
    const Stroke capsKey{modifierKeycode(XK_Caps_Lock), false};
    // An active Caps Lock would change the case of the letters, so it is switched off for the
    // typing and back on by the second tap.
    if (caps && capsKey.keycode) tap(capsKey);
    typeCodePoints(keysyms);
    if (caps && capsKey.keycode) tap(capsKey);
    display_.sync();
    return true;
}

// Sends a single press or release and binds no spare key. Bits above the low byte are ignored, so
// modifiers need calls of their own.
bool X11Keyboard::keyEvent(int virtualKey, bool down) {
    if (!available_) return false;
    const unsigned long keysym = keysymForVirtualKey(virtualKey & 0xFF);
    if (!keysym) return false;
    loadLayout();
    const Stroke stroke = findKey(keysym, false);
    const unsigned keycode =
        stroke.keycode ? stroke.keycode : XKeysymToKeycode(display_.get(), keysym);
    if (!keycode) return false;
    XTestFakeKeyEvent(display_.get(), keycode, down ? True : False, CurrentTime);
    display_.sync();
    return true;
}

bool X11Keyboard::holdKey(int virtualKey, bool down) {
    if (!available_) return false;
    virtualKey &= 0xFF;
    Display* dpy = display_.get();
    // Looked up before the layout is read: the release must go to the very keycode that was
    // pressed, even if the layout has changed in between.
    const auto held = std::find_if(heldBound_.begin(), heldBound_.end(),
                                   [&](const auto& entry) { return entry.first == virtualKey; });
    if (held != heldBound_.end()) {
        if (down) {
            XTestFakeKeyEvent(dpy, held->second, True, CurrentTime);  // auto-repeat
        } else {
            XTestFakeKeyEvent(dpy, held->second, False, CurrentTime);
            heldBound_.erase(held);
            // unbindAll() clears every binding at once, so it has to wait until the last key held
            // on a bound keycode is up.
            if (heldBound_.empty()) unbindAll();
        }
        display_.sync();
        return true;
    }
    const unsigned long keysym = keysymForVirtualKey(virtualKey);
    if (!keysym) return false;
    loadLayout();
    // Only a key that gives the symbol without modifiers will do: the recording pressed its
    // modifiers itself. Otherwise (";" is Shift+"," on some layouts) a spare key is bound.
    unsigned keycode = findKey(keysym, false).keycode;
    if (!keycode) {
        if (!down) return false;  // a release of a key never pressed here
        bind({keysym}, {});
        keycode = findKey(keysym, false).keycode;
        if (!keycode) return false;
        // Only bound keys are remembered; a key the layout has is simply looked up again on its
        // release.
        heldBound_.emplace_back(virtualKey, keycode);
    }
    XTestFakeKeyEvent(dpy, keycode, down ? True : False, CurrentTime);
    display_.sync();
    return true;
}

// Sends a whole chord. The low byte is the virtual key, and the limit 0x7FF leaves room for three
// bits above it. Codes that stand for mouse clicks are handled first and never reach the key
// look-up.
bool X11Keyboard::sendKeyCode(int keyCode) {
    if (!available_) return false;
    if (const auto click = mouseClickOfKeyCode(keyCode))
        return clickMouse(click->button, click->clicks);
    const unsigned long keysym = keysymForVirtualKey(keyCode & 0xFF);
    if (!keysym || keyCode < 8 || keyCode > 0x7FF) return false;
    loadLayout();
    // Shift is not allowed in the look-up because the modifiers come from the code's own bits; an
    // added Shift would turn the chord into a different one.
    Stroke key = findKey(keysym, false);
    if (!key.keycode) {
        bind({keysym}, {});
        key = findKey(keysym, false);
        if (!key.keycode) return false;
    }
    std::vector<unsigned> modifiers;
    if (keyCode & kShiftBit) modifiers.push_back(modifierKeycode(XK_Shift_L));
    if (keyCode & kCtrlBit) modifiers.push_back(modifierKeycode(XK_Control_L));
    if (keyCode & kAltBit) modifiers.push_back(modifierKeycode(XK_Alt_L));
    Display* dpy = display_.get();
    for (unsigned modifier : modifiers) XTestFakeKeyEvent(dpy, modifier, True, CurrentTime);
    XTestFakeKeyEvent(dpy, key.keycode, True, CurrentTime);
    XTestFakeKeyEvent(dpy, key.keycode, False, CurrentTime);
    // Modifiers come up in reverse order and after the key, so the key is pressed and released
    // with the full set down.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
        XTestFakeKeyEvent(dpy, *it, False, CurrentTime);
    }
    unbindAll();
    display_.sync();
    return true;
}

// Buttons other than left and middle are sent as 3, the right button in X numbering. The clicks
// follow each other without a pause, so two can register as a double click; a count of zero or
// less sends nothing and still returns true.
bool X11Keyboard::clickMouse(MouseButton button, int clicks) {
    if (!available_) return false;
    const unsigned number = button == MouseButton::Left ? 1 : button == MouseButton::Middle ? 2 : 3;
    for (int i = 0; i < clicks; ++i) {
        XTestFakeButtonEvent(display_.get(), number, True, CurrentTime);
        XTestFakeButtonEvent(display_.get(), number, False, CurrentTime);
    }
    display_.sync();
    return true;
}

}  // namespace qv::x11
