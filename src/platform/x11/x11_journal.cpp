// RECORD needs two connections: one blocks in XRecordEnableContext delivering data, the other
// creates and disables the context. Key codes are turned into keysyms on a third connection,
// since the data connection may not be used from inside its own callback.
#include "platform/x11/x11_journal.h"

#include "platform/x11/virtual_keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>

namespace qv::x11 {

namespace {

// The modifier bit a lock key is mapped to (Num Lock is usually Mod2), 0 when unmapped.
unsigned modifierOfKey(Display* display, KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map) return 0;
    unsigned mask = 0;
    for (int modifier = 0; modifier < 8 && code; ++modifier) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            if (map->modifiermap[modifier * map->max_keypermod + k] == code) mask = 1u << modifier;
        }
    }
    XFreeModifiermap(map);
    return mask;
}

}  // namespace

X11InputRecorder::~X11InputRecorder() {
    stop();
}

void X11InputRecorder::reserveKeys(int virtualKey, unsigned modifiers) {
    reserved_.push_back({virtualKey, modifiers});
}

// A passive grab on the root window sends the key to this connection instead of the focused
// window, while RECORD still sees it. The grab names exact modifier states, so each is made
// once for every combination of the lock keys.
void X11InputRecorder::grabReservedKeys() {
    Display* display = control_->get();
    const unsigned locks[] = {LockMask, modifierOfKey(display, XK_Num_Lock),
                              modifierOfKey(display, XK_Scroll_Lock)};
    ErrorTrap trap(display);
    for (const Reserved& r : reserved_) {
        const KeyCode code = XKeysymToKeycode(display, keysymForVirtualKey(r.virtualKey));
        if (!code) continue;
        const unsigned base = (r.modifiers & kModifierShift ? ShiftMask : 0) |
                              (r.modifiers & kModifierControl ? ControlMask : 0) |
                              (r.modifiers & kModifierAlt ? Mod1Mask : 0);
        for (unsigned set = 0; set < 8; ++set) {
            unsigned mask = base;
            for (unsigned bit = 0; bit < 3; ++bit) {
                if (set & (1u << bit)) mask |= locks[bit];
            }
            // A lock key that is unmapped, or mapped to the same bit as another, repeats a
            // state already grabbed.
            const bool repeated = std::any_of(grabs_.begin(), grabs_.end(), [&](const Grab& g) {
                return g.keycode == code && g.modifiers == mask;
            });
            if (repeated) continue;
            XGrabKey(display, code, mask, control_->root(), False, GrabModeAsync, GrabModeAsync);
            grabs_.push_back({code, mask});
        }
    }
    // Another program holding the combination refuses the grab (BadAccess): the recording
    // goes on without it.
    if (trap.failed()) releaseGrabs();
}

void X11InputRecorder::releaseGrabs() {
    if (grabs_.empty()) return;
    Display* display = control_->get();
    ErrorTrap trap(display);
    for (const Grab& g : grabs_) XUngrabKey(display, g.keycode, g.modifiers, control_->root());
    grabs_.clear();
    trap.failed();
}

bool X11InputRecorder::start(std::function<void(const InputEvent&)> sink) {
    if (thread_.joinable()) return true;
    control_ = X11Display::open();
    data_ = X11Display::open();
    keymap_ = X11Display::open();
    if (!control_ || !data_ || !keymap_) {
        error_ = "cannot open the X display";
        return false;
    }
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(control_->get(), &major, &minor)) {
        error_ = "the X server has no RECORD extension";
        return false;
    }
    XRecordRange* range = XRecordAllocRange();
    if (!range) {
        error_ = "out of memory";
        return false;
    }
    range->device_events.first = KeyPress;
    range->device_events.last = MotionNotify;
    XRecordClientSpec clients = XRecordAllClients;
    context_ = XRecordCreateContext(control_->get(), XRecordFromServerTime, &clients, 1, &range, 1);
    XFree(range);
    if (!context_) {
        error_ = "the X server refused to record";
        return false;
    }
    // The context must exist on the server before the other connection enables it.
    XSync(control_->get(), False);
    grabReservedKeys();
    sink_ = std::move(sink);
    started_ = false;
    thread_ = std::thread([this] {
        XRecordEnableContext(
            data_->get(), context_,
            [](XPointer closure, XRecordInterceptData* data) {
                reinterpret_cast<X11InputRecorder*>(closure)->handle(data);
                XRecordFreeData(data);
            },
            reinterpret_cast<XPointer>(this));
    });
    // Enabling is asynchronous: events before the server's start of data would be lost, so a
    // caller that says "recording" must not be told so earlier.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!started_ && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void X11InputRecorder::stop() {
    if (!thread_.joinable()) return;
    // Recordings end on the press of their stop keys: the grab is kept until the key is up,
    // else its release would go to the focused window. A key held down longer is let go.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (reservedHeld_ && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    XRecordDisableContext(control_->get(), context_);
    XSync(control_->get(), False);
    thread_.join();
    XRecordFreeContext(control_->get(), context_);
    releaseGrabs();
    XSync(control_->get(), False);
    context_ = 0;
}

void X11InputRecorder::handle(void* intercepted) {
    auto* data = static_cast<XRecordInterceptData*>(intercepted);
    if (data->category == XRecordStartOfData) {
        startTime_ = data->server_time;
        started_ = true;
        return;
    }
    if (data->category != XRecordFromServer || !data->data || data->data_len * 4 < sizeof(xEvent))
        return;
    if (!started_) {
        startTime_ = data->server_time;
        started_ = true;
    }
    const auto* event = reinterpret_cast<const xEvent*>(data->data);
    const int type = event->u.u.type & 0x7F;
    InputEvent input;
    const unsigned long time = event->u.keyButtonPointer.time;
    input.time = static_cast<std::uint32_t>(time >= startTime_ ? time - startTime_ : 0);
    input.x = event->u.keyButtonPointer.rootX;
    input.y = event->u.keyButtonPointer.rootY;
    switch (type) {
        case KeyPress:
        case KeyRelease: {
            const unsigned keycode = event->u.u.detail;
            const unsigned state = event->u.keyButtonPointer.state;
            // The key's own symbol (level 0) in the group the event was typed in: a letter is
            // the letter key whether Shift was held or not.
            const KeySym keysym =
                XkbKeycodeToKeysym(keymap_->get(), static_cast<KeyCode>(keycode),
                                   static_cast<int>(XkbGroupForCoreState(state)), 0);
            const bool reserved = std::any_of(grabs_.begin(), grabs_.end(),
                                              [&](const Grab& g) { return g.keycode == keycode; });
            if (reserved) reservedHeld_ = type == KeyPress;
            input.virtualKey = virtualKeyForKeysym(keysym);
            if (!input.virtualKey) return;
            input.scanCode = keycode >= 8 ? static_cast<int>(keycode - 8) : 0;
            input.kind = type == KeyPress ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            break;
        }
        case ButtonPress:
        case ButtonRelease:
            input.button = event->u.u.detail;
            if (input.button < 1 || input.button > 3) return;  // the wheel and extra buttons
            input.kind =
                type == ButtonPress ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
            break;
        case MotionNotify:
            input.kind = InputEvent::Kind::Motion;
            break;
        default:
            return;
    }
    if (sink_) sink_(input);
}

std::unique_ptr<X11InputPlayer> X11InputPlayer::open(const char* displayName) {
    std::unique_ptr<X11Display> display = X11Display::open(displayName);
    if (!display) return nullptr;
    std::unique_ptr<X11InputPlayer> player(new X11InputPlayer(std::move(display)));
    if (!player->keyboard_.available()) return nullptr;
    return player;
}

X11InputPlayer::X11InputPlayer(std::unique_ptr<X11Display> display)
    : display_(std::move(display)), keyboard_(*display_) {}

bool X11InputPlayer::keyEvent(int virtualKey, bool down) {
    return keyboard_.holdKey(virtualKey, down);
}

bool X11InputPlayer::moveMouse(int x, int y) {
    XTestFakeMotionEvent(display_->get(), -1, x, y, CurrentTime);
    display_->flush();
    return true;
}

bool X11InputPlayer::mouseButton(int button, bool down) {
    if (button < 1 || button > 3) return false;
    XTestFakeButtonEvent(display_->get(), static_cast<unsigned>(button), down ? True : False,
                         CurrentTime);
    display_->flush();
    return true;
}

}  // namespace qv::x11

namespace qv {

std::unique_ptr<InputRecorder> openSystemInputRecorder() {
    return std::make_unique<x11::X11InputRecorder>();
}

std::unique_ptr<InputPlayer> openSystemInputPlayer() {
    return x11::X11InputPlayer::open();
}

}  // namespace qv
