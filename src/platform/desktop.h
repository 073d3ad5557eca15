// The desktop as scripts see it: other programs' windows, the focus, and synthetic keyboard and
// mouse input. The X11 implementation lives in platform/x11, the Wayland ones in
// platform/wayland (wlroots compositors) and platform/portal (GNOME, KDE Plasma), NullDesktop
// (null_desktop.h) stands in where there is no display; logic tests use the recording desktop of
// tests/support.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A top-level window of the desktop; 0 is "no window".
using WindowId = std::uint64_t;

struct TopLevelWindow {
    WindowId id = 0;
    std::string title;     // UTF-8, never empty in a listing
    std::int64_t pid = 0;  // owning process, 0 when the window does not say
};

// One widget (or child window) inside a top-level window.
struct ChildText {
    std::string className;  // accessible role ("push button") or X11 class name
    std::string text;       // its name or text; "<>" when it has none
};

// Key codes: the virtual-key code in the low byte plus these modifier bits. Codes below 8 that
// name a mouse button are clicks (see MouseButton).
enum KeyCodeBits : int {
    kShiftBit = 0x100,
    kCtrlBit = 0x200,
    kAltBit = 0x400,
};

// Virtual-key codes of the modifier keys, for keyEvent().
enum ModifierKey : int {
    kVirtualKeyShift = 0x10,
    kVirtualKeyControl = 0x11,
    kVirtualKeyAlt = 0x12,
};

enum class MouseButton { Left, Right, Middle };

// The click a mouse key code stands for (1, 2, 3 single, 5, 6, 7 double clicks of the left,
// right and middle button); nothing for any other code.
struct MouseClick {
    MouseButton button;
    int clicks;
};
inline std::optional<MouseClick> mouseClickOfKeyCode(int keyCode) {
    switch (keyCode) {
        case 1:
            return MouseClick{MouseButton::Left, 1};
        case 2:
            return MouseClick{MouseButton::Right, 1};
        case 3:
            return MouseClick{MouseButton::Middle, 1};
        case 5:
            return MouseClick{MouseButton::Left, 2};
        case 6:
            return MouseClick{MouseButton::Right, 2};
        case 7:
            return MouseClick{MouseButton::Middle, 2};
        default:
            return std::nullopt;
    }
}

// What is logged (label "Script") for a step that needs windows where none can be reached.
inline constexpr std::string_view kNoWindowAccess = "no window access on this desktop";
// What is logged (label "Script") for a step that needs the window list (find by title, focus,
// close, the FOCUS value) where input reaches only the focused window.
inline constexpr std::string_view kNoWindowList = "no window list on this desktop";

class Desktop {
  public:
    virtual ~Desktop() = default;

    // Every top-level window with a non-empty title, front-most first (hidden and minimised
    // ones included). Windows that vanish while being read are left out; no display or no
    // windows gives an empty list.
    virtual std::vector<TopLevelWindow> topLevelWindows() = 0;

    // The texts inside a window (its widgets' accessible names and texts, or the names of its
    // child windows where the program exposes no accessibility), in tree order. A window that
    // no longer exists, or has no children, gives an empty list.
    virtual std::vector<ChildText> childTexts(WindowId window) = 0;

    // Un-minimises, raises and activates the window. Returns whether it became the active
    // window within a short wait; false for a vanished window (nothing else happens then).
    virtual bool giveFocus(WindowId window) = 0;

    // The window that has the input focus, or 0 when none (or no display).
    virtual WindowId focusedWindow() = 0;

    // The title of the window that has the input focus; empty when none or untitled.
    virtual std::string focusedWindowTitle() = 0;

    // Presses (down = true) or releases one key given by its virtual-key code (low byte only;
    // modifier keys by ModifierKey). Returns false, sending nothing, for a code that has no key
    // on this desktop or when input cannot be injected.
    virtual bool keyEvent(int virtualKey, bool down) = 0;

    // Presses a full key code: its modifiers, the key, then releases them in reverse order.
    // Mouse codes (1, 2, 3 single, 5, 6, 7 double clicks) click at the pointer. Returns false,
    // sending nothing, for an unknown code or when input cannot be injected.
    virtual bool sendKeyCode(int keyCode) = 0;

    // Types UTF-8 text into the focused window so that each character arrives as itself,
    // whatever the keyboard layout (characters the layout lacks included). Returns false when
    // input cannot be injected; characters that cannot be typed at all are skipped.
    virtual bool typeText(const std::string& utf8) = 0;

    // Clicks a mouse button `clicks` times at the present pointer position. Returns false when
    // input cannot be injected.
    virtual bool clickMouse(MouseButton button, int clicks) = 0;

    // Asks the window to close, as its close button would (the program may ask the user or
    // refuse). Returns false for a vanished window.
    virtual bool requestClose(WindowId window) = 0;

    // Minimises the window. Returns false for a vanished window.
    virtual bool iconify(WindowId window) = 0;

    // Maximises the window. Returns false for a vanished window.
    virtual bool maximize(WindowId window) = 0;

    // Leaves the window shown but hands the focus back to `previous` (what focusedWindow() said
    // before the window appeared); the window is put below `previous`. Returns false when
    // either window has vanished.
    virtual bool showWithoutFocus(WindowId window, WindowId previous) = 0;

    // False where no window can be reached at all (NullDesktop): callers that need windows
    // report that once instead of failing step by step.
    virtual bool hasWindowAccess() const { return true; }

    // False where input reaches the focused window but no window can be listed, found, focused
    // or closed (GNOME through the RemoteDesktop portal): callers report kNoWindowList.
    virtual bool hasWindowList() const { return hasWindowAccess(); }

    // What reaches the windows, for the log and the About box: "X11", "X11 (XWayland)",
    // "Wayland (wlroots)", "Wayland (RemoteDesktop portal)"; empty where nothing does.
    virtual std::string backendName() const { return {}; }
};

class EventLogSink;

// The desktop of the running session, or nullptr when there is none (see openDesktopOrNull in
// null_desktop.h). Defined by qv_platform_session: Wayland on a wlroots session, the
// RemoteDesktop portal on GNOME and KDE Plasma, X11 on an X11 session or through XWayland.
// `log`, when given, gets the lines a desktop writes itself (a refused permission).
std::unique_ptr<Desktop> openSystemDesktop(EventLogSink* log = nullptr);

}  // namespace qv
