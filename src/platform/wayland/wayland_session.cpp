// WaylandSession: binds the seat, the window list and the virtual input managers, and keeps
// each window's title, application id and state as the compositor reports them.
#include "platform/wayland/wayland_session.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace qv::wayland {

// Keeps a live picture of the compositor's windows over one connection. WaylandSession::open()
// binds the globals through onGlobal(); onToplevel() then adds a list entry per window and hands
// its address to the listener here, which writes what arrives into that entry. Property events
// fill only the pending fields, and done() publishes them together, so readers see no half-changed
// window. Callbacks run only while a round trip dispatches events, and update() does the removal
// of closed windows afterwards. An entry must therefore keep its address until its handle is
// destroyed.
struct ToplevelEvents {
    static Toplevel& of(void* data) { return *static_cast<Toplevel*>(data); }

    static void title(void* data, zwlr_foreign_toplevel_handle_v1*, const char* text) {
        // A std::string cannot be assigned from a null pointer, hence the test.
        of(data).pendingTitle = text ? text : "";
    }
    static void appId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* text) {
        of(data).pendingAppId = text ? text : "";
    }
    // Unused events still need a function, because libwayland aborts when an event arrives for an
    // empty listener slot.
    static void outputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void outputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void state(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
        Toplevel& toplevel = of(data);
        // The event carries the full set of states, so the flags are cleared first; a state
        // missing from the array has ended.
        toplevel.pendingActivated = toplevel.pendingMinimized = toplevel.pendingMaximized = false;
        const auto* values = static_cast<const std::uint32_t*>(states->data);
        // wl_array gives its size in bytes: 8 bytes are two states.
        for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
            switch (values[i]) {
                case ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED:
                    toplevel.pendingActivated = true;
                    break;
                case ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED:
                    toplevel.pendingMinimized = true;
                    break;
                case ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MAXIMIZED:
                    toplevel.pendingMaximized = true;
                    break;
                default:
                    break;
            }
        }
    }
    // The pending values are copied, not moved, since the next batch may bring only a new title
    // and the rest must still hold.
    static void done(void* data, zwlr_foreign_toplevel_handle_v1*) {
        Toplevel& toplevel = of(data);
        toplevel.title = toplevel.pendingTitle;
        toplevel.appId = toplevel.pendingAppId;
        toplevel.activated = toplevel.pendingActivated;
        toplevel.minimized = toplevel.pendingMinimized;
        toplevel.maximized = toplevel.pendingMaximized;
        toplevel.complete = true;
    }
    // Only marks the entry. Erasing it here would free the data of a handle whose event is still
    // being handled; update() does it later.
    static void closed(void* data, zwlr_foreign_toplevel_handle_v1*) { of(data).closed = true; }
    static void parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

    // The entries must stand in the protocol's event order, as libwayland calls them by position.
    static constexpr zwlr_foreign_toplevel_handle_v1_listener listener{
        title, appId, outputEnter, outputLeave, state, done, closed, parent};
};

namespace {

void ignoreFinished(void*, zwlr_foreign_toplevel_manager_v1*) {}

}  // namespace

// The session owns the connection from the start, so each later failure cleans up through the
// destructor. Only the seat and the window list are required; without the input managers the
// session still opens.
std::unique_ptr<WaylandSession> WaylandSession::open(const char* displayName) {
    wl_display* display = wl_display_connect(displayName);
    if (!display) return nullptr;
    std::unique_ptr<WaylandSession> session(new WaylandSession);
    session->display_ = display;
    session->registry_ = wl_display_get_registry(display);
    // Static because libwayland keeps the pointer to the listener instead of copying it.
    static constexpr wl_registry_listener registryListener{
        onGlobal, [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(session->registry_, &registryListener, session.get());
    // Globals first, then the windows the manager announces, then their first "done".
    for (int i = 0; i < 3; ++i) {
        if (wl_display_roundtrip(display) < 0) return nullptr;
    }
    if (!session->seat_ || !session->toplevelManager_) return nullptr;
    return session;
}

WaylandSession::~WaylandSession() {
    for (Toplevel& toplevel : toplevels_) {
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
    }
    if (toplevelManager_) zwlr_foreign_toplevel_manager_v1_stop(toplevelManager_);
    if (keyboardManager_) zwp_virtual_keyboard_manager_v1_destroy(keyboardManager_);
    if (pointerManager_) zwlr_virtual_pointer_manager_v1_destroy(pointerManager_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    // Sends the queued requests before the connection is closed. The disconnect comes last, since
    // the destroy calls above still use the display.
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
}

// Runs once for each announced global, in whatever order the compositor lists them, so no branch
// may rely on another having run.
void WaylandSession::onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                              const char* interface, std::uint32_t version) {
    auto* session = static_cast<WaylandSession*>(data);
    auto is = [&](const wl_interface& wanted) { return std::strcmp(interface, wanted.name) == 0; };
    // With several seats the first one announced is kept.
    if (is(wl_seat_interface) && !session->seat_) {
        session->seat_ = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 1u)));
    } else if (is(zwlr_foreign_toplevel_manager_v1_interface)) {
        // Binds at most version 3, whose events the listener covers. A compositor that offers 2 is
        // bound at 2, as asking for more than is offered is a protocol error.
        session->toplevelManager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
            registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, 3u)));
        static constexpr zwlr_foreign_toplevel_manager_v1_listener listener{onToplevel,
                                                                            ignoreFinished};
        zwlr_foreign_toplevel_manager_v1_add_listener(session->toplevelManager_, &listener,
                                                      session);
    } else if (is(zwp_virtual_keyboard_manager_v1_interface)) {
        session->keyboardManager_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (is(zwlr_virtual_pointer_manager_v1_interface)) {
        session->pointerManager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

// The listener is attached inside the callback, because the window's title, id and state events
// follow directly. Until its first "done" the entry is in the list but find() passes over it.
void WaylandSession::onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                                zwlr_foreign_toplevel_handle_v1* handle) {
    auto* session = static_cast<WaylandSession*>(data);
    Toplevel& toplevel = session->toplevels_.emplace_back();
    toplevel.id = session->nextId_++;
    toplevel.handle = handle;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &ToplevelEvents::listener, &toplevel);
}

// Erasing closed windows ends the life of their entries, so a Toplevel pointer from find() should
// not be kept across this call.
bool WaylandSession::update() {
    if (wl_display_roundtrip(display_) < 0) return false;
    for (auto it = toplevels_.begin(); it != toplevels_.end();) {
        if (it->closed) {
            zwlr_foreign_toplevel_handle_v1_destroy(it->handle);
            it = toplevels_.erase(it);
            continue;
        }
        // The active window gets a new number on each update. If A is active for two updates and
        // then B, A ends at 2 and B at 3, so the highest number marks the latest window.
        if (it->activated) it->lastActivated = ++activations_;
        ++it;
    }
    return true;
}

// The condition is tested after an update and before the deadline, so it gets one test even with a
// zero timeout. False means either that time ran out or that the connection failed. The wait can
// exceed the timeout by one pause and a round trip.
bool WaylandSession::waitFor(const std::function<bool()>& condition,
                             std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (!update()) return false;
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

const Toplevel* WaylandSession::find(std::uint64_t id) const {
    for (const Toplevel& toplevel : toplevels_) {
        if (toplevel.id == id && toplevel.complete && !toplevel.closed) return &toplevel;
    }
    return nullptr;
}

}  // namespace qv::wayland
