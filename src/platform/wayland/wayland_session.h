// The connection to a wlroots compositor: the globals the desktop needs and the live list of
// top-level windows from zwlr_foreign_toplevel_manager_v1.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;
struct zwp_virtual_keyboard_manager_v1;
struct zwlr_virtual_pointer_manager_v1;

namespace qv::wayland {

struct Toplevel {
    std::uint64_t id = 0;  // ours, counting up from 1; the protocol has none
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    std::string title;
    std::string appId;
    bool activated = false;
    bool minimized = false;
    bool maximized = false;
    bool complete = false;  // its first "done" arrived
    bool closed = false;
    std::uint64_t lastActivated = 0;  // when it was last seen activated (a counter)
    // What arrives before the next "done".
    std::string pendingTitle, pendingAppId;
    bool pendingActivated = false, pendingMinimized = false, pendingMaximized = false;
};

class WaylandSession {
  public:
    // Connects to `displayName` (nullptr: $WAYLAND_DISPLAY) and reads the globals and the
    // windows. nullptr when there is no compositor or it lacks the seat or the window list.
    static std::unique_ptr<WaylandSession> open(const char* displayName = nullptr);
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // Reads what the compositor has sent up to now (a round trip). False once the connection
    // is lost.
    bool update();
    // Updates until `condition` holds or `timeout` passes; whether it held.
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

    // Complete, open windows in the order they arrived.
    const std::list<Toplevel>& toplevels() const { return toplevels_; }
    const Toplevel* find(std::uint64_t id) const;

    wl_display* display() const { return display_; }
    wl_seat* seat() const { return seat_; }
    zwp_virtual_keyboard_manager_v1* keyboardManager() const { return keyboardManager_; }
    zwlr_virtual_pointer_manager_v1* pointerManager() const { return pointerManager_; }

  private:
    WaylandSession() = default;
    static void onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version);
    static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                           zwlr_foreign_toplevel_handle_v1* handle);

    friend struct ToplevelEvents;

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_foreign_toplevel_manager_v1* toplevelManager_ = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboardManager_ = nullptr;
    zwlr_virtual_pointer_manager_v1* pointerManager_ = nullptr;
    std::list<Toplevel> toplevels_;  // stable addresses: handles point at their entry
    std::uint64_t nextId_ = 1;
    std::uint64_t activations_ = 0;
};

}  // namespace qv::wayland
