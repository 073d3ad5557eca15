// X11Desktop: ties the window, keyboard and accessibility parts together.
#include "platform/x11/x11_desktop.h"

#include "platform/atspi/accessible_texts.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace qv::x11 {

// Opens the X display and passes each desktop operation on to the part that does it: windows_ for
// listing, focus and window state, keyboard_ for keys, text and clicks. Both parts work on the one
// connection owned by display_, so they must not outlive it. A few calls add logic of their own,
// such as childTexts(), which prefers the accessibility tree over child windows. open() returns
// null if there is no display.
std::unique_ptr<X11Desktop> X11Desktop::open(const char* displayName) {
    auto display = X11Display::open(displayName);
    if (!display) return nullptr;
    return std::unique_ptr<X11Desktop>(new X11Desktop(std::move(display)));
}

// The two parts are built from *display_, so display_ has to be declared before them in the class:
// members are initialised in declaration order, not in the order written here.
X11Desktop::X11Desktop(std::unique_ptr<X11Display> display)
    : display_(std::move(display)), windows_(*display_), keyboard_(*display_) {}

std::vector<TopLevelWindow> X11Desktop::topLevelWindows() {
    return windows_.list();
}

std::vector<ChildText> X11Desktop::childTexts(WindowId window) {
    auto title = display_->title(window);
    if (!title) return {};
    std::int64_t pid = 0;
    // The pid stays 0 when the window does not carry the property or it is empty.
    if (auto value = display_->longs(window, display_->atom("_NET_WM_PID"));
        value && !value->empty()) {
        pid = static_cast<std::int64_t>((*value)[0]);
    }
    // An empty but present result is returned as it is; the child windows are read only when there
    // is no result at all.
    if (auto texts = atspi::readAccessibleTexts(pid, *title)) return *texts;
    // Programs without an accessibility tree may still name their child windows.
    return windows_.childWindowTexts(window);
}

bool X11Desktop::giveFocus(WindowId window) {
    return windows_.giveFocus(window);
}

WindowId X11Desktop::focusedWindow() {
    return windows_.focused();
}

std::string X11Desktop::focusedWindowTitle() {
    const XWindow window = windows_.focused();
    if (!window) return {};
    return display_->title(window).value_or(std::string());
}

bool X11Desktop::keyEvent(int virtualKey, bool down) {
    return keyboard_.keyEvent(virtualKey, down);
}

bool X11Desktop::sendKeyCode(int keyCode) {
    return keyboard_.sendKeyCode(keyCode);
}

bool X11Desktop::typeText(const std::string& utf8) {
    return keyboard_.typeText(utf8);
}

bool X11Desktop::clickMouse(MouseButton button, int clicks) {
    return keyboard_.clickMouse(button, clicks);
}

bool X11Desktop::requestClose(WindowId window) {
    return windows_.requestClose(window);
}

bool X11Desktop::iconify(WindowId window) {
    return windows_.iconify(window);
}

bool X11Desktop::maximize(WindowId window) {
    return windows_.maximize(window);
}

bool X11Desktop::showWithoutFocus(WindowId window, WindowId previous) {
    // If either window is gone, the focus is left untouched.
    if (!display_->exists(window) || !display_->exists(previous)) return false;
    // Activating the previous window raises it above the new one as well.
    return windows_.giveFocus(previous);
}

std::string X11Desktop::backendName() const {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset.
    return wayland && *wayland ? "X11 (XWayland)" : "X11";
}

}  // namespace qv::x11
