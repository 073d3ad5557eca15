// WaylandDesktop: each call first reads what the compositor reported since the last one.
#include "platform/wayland/wayland_desktop.h"

#include "platform/atspi/accessible_texts.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace qv::wayland {

namespace {

// The longest giveFocus() waits for the compositor to report the window active. The lock is held
// meanwhile, so calls from other threads can be delayed by as much.
constexpr std::chrono::milliseconds kActivationWait{1000};

}  // namespace

std::unique_ptr<WaylandDesktop> WaylandDesktop::open(const char* displayName) {
    auto session = WaylandSession::open(displayName);
    if (!session) return nullptr;
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<WaylandDesktop>(new WaylandDesktop(std::move(session)));
}

// input_ refers to the session owned by session_, so session_ must stay declared before input_: it
// is then built first and destroyed last. The parameter is already empty when input_ is built,
// hence the member is used.
WaylandDesktop::WaylandDesktop(std::unique_ptr<WaylandSession> session)
    : session_(std::move(session)), input_(*session_) {}

// Callers hold lock_. Id 0 stands for no window and gives nullptr without touching the connection;
// a failed update also gives nullptr.
const Toplevel* WaylandDesktop::current(WindowId window) {
    if (!window || !session_->update()) return nullptr;
    return session_->find(window);
}

std::vector<TopLevelWindow> WaylandDesktop::topLevelWindows() {
    std::lock_guard guard(lock_);
    if (!session_->update()) return {};
    // Sorting pointers leaves the session's own list in its order.
    std::vector<const Toplevel*> open;
    for (const Toplevel& toplevel : session_->toplevels()) {
        if (toplevel.complete && !toplevel.closed && !toplevel.title.empty()) {
            open.push_back(&toplevel);
        }
    }
    // Most recently active first; never-active ones newest first.
    std::stable_sort(open.begin(), open.end(), [](const Toplevel* a, const Toplevel* b) {
        if (a->lastActivated != b->lastActivated) return a->lastActivated > b->lastActivated;
        return a->id > b->id;
    });
    std::vector<TopLevelWindow> windows;
    for (const Toplevel* toplevel : open) windows.push_back({toplevel->id, toplevel->title, 0});
    return windows;
}

std::vector<ChildText> WaylandDesktop::childTexts(WindowId window) {
    std::lock_guard guard(lock_);
    const Toplevel* toplevel = current(window);
    if (!toplevel) return {};
    // The accessibility bus is searched by title alone (no process is known here): where
    // another window has the same title, its texts could be taken for this one's.
    for (const Toplevel& other : session_->toplevels()) {
        // The window itself is skipped by id. Titles are compared after current() has updated the
        // session, so a title changed just before is taken into account.
        if (other.id != window && other.complete && other.title == toplevel->title) return {};
    }
    // A search that yields no result becomes an empty list, so callers cannot tell it from a
    // window without texts.
    return atspi::readAccessibleTexts(0, toplevel->title).value_or(std::vector<ChildText>{});
}

// Activation is only a request that the compositor may ignore, so success is judged by its later
// report and not by having sent the request.
bool WaylandDesktop::giveFocus(WindowId window) {
    std::lock_guard guard(lock_);
    const Toplevel* toplevel = current(window);
    if (!toplevel) return false;
    // A minimised window is asked to come back before it is activated.
    if (toplevel->minimized) zwlr_foreign_toplevel_handle_v1_unset_minimized(toplevel->handle);
    zwlr_foreign_toplevel_handle_v1_activate(toplevel->handle, session_->seat());
    return session_->waitFor(
        [&] {
            // The window is looked up by id at each check instead of reusing `toplevel`, since it
            // may close during the wait.
            const Toplevel* now = session_->find(window);
            return now && now->activated;
        },
        kActivationWait);
}

// Returns 0 when no window is active or the session cannot be updated, a value current() accepts
// as no window.
WindowId WaylandDesktop::focusedWindow() {
    std::lock_guard guard(lock_);
    if (!session_->update()) return 0;
    for (const Toplevel& toplevel : session_->toplevels()) {
        if (toplevel.complete && !toplevel.closed && toplevel.activated) return toplevel.id;
    }
    return 0;
}

std::string WaylandDesktop::focusedWindowTitle() {
    std::lock_guard guard(lock_);
    // focusedWindow() takes the lock again on the same thread, which the recursive mutex allows.
    // The session is updated once there and once more in current(), so a window that vanishes in
    // between gives an empty title.
    const Toplevel* toplevel = current(focusedWindow());
    return toplevel ? toplevel->title : std::string();
}

// Input carries no window id and goes wherever the compositor has the focus, so a caller with a
// target gives it the focus first. The lock covers one call: a press and its release are two
// calls, and another thread's input may come between them.
bool WaylandDesktop::keyEvent(int virtualKey, bool down) {
    std::lock_guard guard(lock_);
    return input_.keyEvent(virtualKey, down);
}

bool WaylandDesktop::sendKeyCode(int keyCode) {
    std::lock_guard guard(lock_);
    return input_.sendKeyCode(keyCode);
}

// The whole text is typed under one lock, so input sent by other threads through this object
// cannot mix into it.
bool WaylandDesktop::typeText(const std::string& utf8) {
    std::lock_guard guard(lock_);
    return input_.typeText(utf8);
}

bool WaylandDesktop::clickMouse(MouseButton button, int clicks) {
    std::lock_guard guard(lock_);
    return input_.clickMouse(button, clicks);
}

// True means the request was made and the session could still be updated, not that the window has
// closed: its program may ask the user first or refuse. iconify() and maximize() report in the
// same way, without waiting for the new state.
bool WaylandDesktop::requestClose(WindowId window) {
    std::lock_guard guard(lock_);
    const Toplevel* toplevel = current(window);
    if (!toplevel) return false;
    zwlr_foreign_toplevel_handle_v1_close(toplevel->handle);
    return session_->update();
}

bool WaylandDesktop::iconify(WindowId window) {
    std::lock_guard guard(lock_);
    const Toplevel* toplevel = current(window);
    if (!toplevel) return false;
    zwlr_foreign_toplevel_handle_v1_set_minimized(toplevel->handle);
    return session_->update();
}

bool WaylandDesktop::maximize(WindowId window) {
    std::lock_guard guard(lock_);
    const Toplevel* toplevel = current(window);
    if (!toplevel) return false;
    zwlr_foreign_toplevel_handle_v1_set_maximized(toplevel->handle);
    return session_->update();
}

// Nothing is asked of `window` itself; it only has to exist. The focus goes back to `previous`,
// and the result is that of giveFocus(). current() runs first so that the lookup of `previous`
// sees an updated list.
bool WaylandDesktop::showWithoutFocus(WindowId window, WindowId previous) {
    std::lock_guard guard(lock_);
    if (!current(window) || !session_->find(previous)) return false;
    return giveFocus(previous);
}

std::string WaylandDesktop::applicationId(WindowId window) {
    std::lock_guard guard(lock_);
    const Toplevel* toplevel = current(window);
    return toplevel ? toplevel->appId : std::string();
}

}  // namespace qv::wayland
