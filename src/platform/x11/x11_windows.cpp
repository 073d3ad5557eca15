// Top-level windows on X11 through EWMH, with an XQueryTree fallback for bare X servers.
#include "platform/x11/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace qv::x11 {

namespace {

// Lists top-level windows and acts on them, through EWMH properties and messages when a window
// manager runs and mostly by direct Xlib calls otherwise. Listing takes its order from
// frontToBack() and reads titles and process ids in one batch over the XCB connection, or window
// by window when that connection is unavailable. Actions check that the window exists and then
// work under an ErrorTrap, because it can still vanish between two requests. Managers act in their
// own time, so a focus change is confirmed by polling focused(), while the other actions report
// only that the request raised no X error.
constexpr long kSourcePager = 2;  // EWMH source indication: a pager or task switcher acts
// The _NET_WM_STATE action that sets a state whatever it was before, so repeating it changes
// nothing, unlike a toggle.
constexpr long kStateAdd = 1;
// 100 polls of 10 ms give a window about one second to become active.
constexpr int kActivationPolls = 100;
constexpr auto kActivationPoll = std::chrono::milliseconds(10);
constexpr int kMaxChildDepth = 32;
constexpr uint32_t kTitleWords = 1024;  // 4 KiB of title, far beyond what is compared

// The text of a property reply with its type; nullopt for an error, an absent property or
// another type than `wanted` (XCB_GET_PROPERTY_TYPE_ANY takes any 8-bit text).
std::optional<std::pair<xcb_atom_t, std::string>> takeTextReply(xcb_connection_t* c,
                                                                xcb_get_property_cookie_t cookie,
                                                                xcb_atom_t wanted) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, &error);
    free(error);
    if (!reply) return std::nullopt;
    std::optional<std::pair<xcb_atom_t, std::string>> out;
    // When the type differs from the one requested, the server replies with the real type and an
    // empty value. Without this check that would pass for an empty title.
    if (reply->format == 8 && reply->type != XCB_ATOM_NONE &&
        (wanted == XCB_GET_PROPERTY_TYPE_ANY || reply->type == wanted)) {
        const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
        // The value has no terminating zero, so its length is given, and it is copied because
        // freeing the reply frees the value too.
        out.emplace(reply->type,
                    std::string(data, static_cast<size_t>(xcb_get_property_value_length(reply))));
    }
    free(reply);
    return out;
}

// Reads the first 32-bit value of a property. The wider result holds the full unsigned range, up
// to 4294967295, without turning negative.
std::optional<std::int64_t> takeCardinal(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, &error);
    free(error);
    if (!reply) return std::nullopt;
    std::optional<std::int64_t> out;
    // The length is in bytes, so 4 means one value. XCB leaves format 32 data as packed 32-bit
    // values, while Xlib hands out longs.
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        out = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    }
    free(reply);
    return out;
}

// Latin-1 codes equal the first 256 Unicode code points, so two bytes are enough: 0xE9 becomes
// 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
std::string latin1ToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

// Prefers the manager's list, which names client windows; the root's children may instead be the
// frames a manager puts around them. The tree is also used when a manager runs but does not
// publish the list.
std::vector<XWindow> X11Windows::frontToBack() {
    std::vector<XWindow> windows;
    if (display_.hasWindowManager()) {
        // The stacking list runs bottom to top.
        if (auto stack =
                display_.longs(display_.root(), display_.atom("_NET_CLIENT_LIST_STACKING"))) {
            windows.assign(stack->rbegin(), stack->rend());
            return windows;
        }
    }
    ErrorTrap trap(display_.get());
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_.get(), display_.root(), &rootReturn, &parent, &children, &count) &&
        children) {
        windows.assign(children, children + count);
        // XQueryTree reports siblings bottom to top as well, so this list is turned round to put
        // the front window first.
        std::reverse(windows.begin(), windows.end());
        XFree(children);
    }
    return windows;
}

std::vector<TopLevelWindow> X11Windows::list() {
    const std::vector<XWindow> windows = frontToBack();
    xcb_connection_t* batch = display_.batch();
    if (!batch) return listOneByOne(windows);
    // All requests first, then all replies: one round trip for the whole desktop. A window
    // that has gone answers with an error instead of a reply and is left out.
    const auto netName = static_cast<xcb_atom_t>(display_.atom("_NET_WM_NAME"));
    // Atoms belong to the server, not to a connection, so those looked up through Xlib are valid
    // in the XCB requests.
    const auto utf8 = static_cast<xcb_atom_t>(display_.atom("UTF8_STRING"));
    const auto pidAtom = static_cast<xcb_atom_t>(display_.atom("_NET_WM_PID"));
    struct Cookies {
        xcb_get_property_cookie_t name, wmName, pid;
    };
    // cookies[i] belongs to windows[i]; the reply loop depends on both lists having the same
    // order.
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (XWindow window : windows) {
        const auto w = static_cast<xcb_window_t>(window);
        cookies.push_back({xcb_get_property(batch, 0, w, netName, utf8, 0, kTitleWords),
                           xcb_get_property(batch, 0, w, XCB_ATOM_WM_NAME,
                                            XCB_GET_PROPERTY_TYPE_ANY, 0, kTitleWords),
                           xcb_get_property(batch, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1)});
    }
    std::vector<TopLevelWindow> out;
    for (size_t i = 0; i < windows.size(); ++i) {
        // All three replies are fetched before the window can be skipped, since a reply nobody
        // collects would stay queued in the connection.
        auto name = takeTextReply(batch, cookies[i].name, utf8);
        auto wmName = takeTextReply(batch, cookies[i].wmName, XCB_GET_PROPERTY_TYPE_ANY);
        auto pid = takeCardinal(batch, cookies[i].pid);
        std::optional<std::string> title;
        if (name) title = std::move(name->second);
        if (!title && wmName) {
            // WM_NAME in STRING is Latin-1; other encodings go through Xlib's converters.
            title = wmName->first == XCB_ATOM_STRING ? latin1ToUtf8(wmName->second)
                    : wmName->first == utf8          ? wmName->second
                                                     : display_.title(windows[i]).value_or("");
        }
        // Windows without a title are left out. In those kept, a process id of 0 means that the
        // window does not state one.
        if (!title || title->empty()) continue;
        out.push_back({windows[i], std::move(*title), pid.value_or(0)});
    }
    return out;
}

// Gives the same kind of list as the batch, but waits for the server at least once per window.
std::vector<TopLevelWindow> X11Windows::listOneByOne(const std::vector<XWindow>& windows) {
    std::vector<TopLevelWindow> out;
    const XAtom pidAtom = display_.atom("_NET_WM_PID");
    for (XWindow window : windows) {
        auto title = display_.title(window);
        if (!title || title->empty()) continue;
        TopLevelWindow entry{window, std::move(*title), 0};
        if (auto pid = display_.longs(window, pidAtom); pid && !pid->empty()) {
            entry.pid = static_cast<std::int64_t>((*pid)[0]);
        }
        out.push_back(std::move(entry));
    }
    return out;
}

// Returns 0 when no window has the focus. The manager's own record is used when there is one,
// because the X input focus may sit on an inner window.
XWindow X11Windows::focused() {
    if (display_.hasWindowManager()) {
        auto active = display_.longs(display_.root(), display_.atom("_NET_ACTIVE_WINDOW"));
        return active && !active->empty() ? (*active)[0] : 0;
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_.get(), &focus, &revert);
    // None and PointerRoot are special values rather than windows, and the root has no top-level
    // window above it.
    if (focus == None || focus == PointerRoot || focus == display_.root()) return 0;
    // Without a manager the top-level window is the root's child holding the focus widget.
    ErrorTrap trap(display_.get());
    // Climbs until the parent is the root: for focus C inside B inside A, with A a child of the
    // root, the result is A. If a window disappears on the way the query fails and the answer is
    // 0.
    for (Window current = focus;;) {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_.get(), current, &rootReturn, &parent, &children, &count)) {
            return 0;
        }
        if (children) XFree(children);
        if (parent == display_.root()) return current;
        current = parent;
    }
}

// Accepts either sign: the ICCCM state says iconic, or the EWMH state list contains the hidden
// atom. A window with neither property counts as not minimised.
bool X11Windows::isMinimized(XWindow window) {
    if (auto state = display_.longs(window, display_.atom("WM_STATE")); state && !state->empty()) {
        if ((*state)[0] == IconicState) return true;
    }
    const XAtom hidden = display_.atom("_NET_WM_STATE_HIDDEN");
    auto states = display_.longs(window, display_.atom("_NET_WM_STATE"));
    return states && std::find(states->begin(), states->end(), hidden) != states->end();
}

// Returns as soon as the window is active. False means it was not seen active in time, for
// instance because the manager declined the request.
bool X11Windows::waitActive(XWindow window) {
    for (int i = 0; i < kActivationPolls; ++i) {
        if (focused() == window) return true;
        std::this_thread::sleep_for(kActivationPoll);
    }
    return false;
}

bool X11Windows::giveFocus(XWindow window) {
    if (!display_.exists(window)) return false;
    ErrorTrap trap(display_.get());
    if (!display_.hasWindowManager()) {
        XMapRaised(display_.get(), window);
        XSetInputFocus(display_.get(), window, RevertToParent, CurrentTime);
        // Called for its wait, not its answer: the server has handled the requests before polling
        // starts, and waitActive() decides whether they worked.
        trap.failed();
        return waitActive(window);
    }
    // Un-minimise, raise, then activate; each step may fail on its own without harm.
    if (isMinimized(window)) XMapWindow(display_.get(), window);
    XRaiseWindow(display_.get(), window);
    // The third value names the window active at this moment, which EWMH lets the requester pass
    // along to help the manager decide.
    display_.sendRootMessage(window, "_NET_ACTIVE_WINDOW",
                             {kSourcePager, CurrentTime, static_cast<long>(focused()), 0, 0});
    trap.failed();
    return waitActive(window);
}

// True means that the request went out without an error, not that the window has closed; a program
// may first ask about unsaved work or refuse.
bool X11Windows::requestClose(XWindow window) {
    if (!display_.exists(window)) return false;
    ErrorTrap trap(display_.get());
    if (display_.hasWindowManager()) {
        // This message carries the timestamp first and the source second, the reverse of
        // _NET_ACTIVE_WINDOW.
        display_.sendRootMessage(window, "_NET_CLOSE_WINDOW", {CurrentTime, kSourcePager, 0, 0, 0});
        return !trap.failed();
    }
    // No manager to ask: speak the window's own WM_DELETE_WINDOW protocol.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = display_.atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(display_.atom("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(display_.get(), window, False, NoEventMask, &event);
    return !trap.failed();
}

// Xlib turns this into a message to the root window, so the manager does the minimising and may do
// it after this returns.
bool X11Windows::iconify(XWindow window) {
    if (!display_.exists(window)) return false;
    ErrorTrap trap(display_.get());
    XIconifyWindow(display_.get(), window, DefaultScreen(display_.get()));
    return !trap.failed();
}

bool X11Windows::maximize(XWindow window) {
    if (!display_.exists(window)) return false;
    ErrorTrap trap(display_.get());
    if (display_.hasWindowManager()) {
        // One message can carry two states, so height and width are maximised in a single step.
        display_.sendRootMessage(
            window, "_NET_WM_STATE",
            {kStateAdd, static_cast<long>(display_.atom("_NET_WM_STATE_MAXIMIZED_VERT")),
             static_cast<long>(display_.atom("_NET_WM_STATE_MAXIMIZED_HORZ")), kSourcePager, 0});
    } else {
        const int screen = DefaultScreen(display_.get());
        // With no manager to keep a normal and a maximised size, the window is simply moved to the
        // corner and given the size of the screen.
        XMoveResizeWindow(display_.get(), window, 0, 0,
                          static_cast<unsigned>(DisplayWidth(display_.get(), screen)),
                          static_cast<unsigned>(DisplayHeight(display_.get(), screen)));
    }
    return !trap.failed();
}

// Walks the tree depth first, adding each child before its own descendants. Depth 0 lists the
// direct children, and calls deeper than 32 return at once, which bounds the recursion.
void X11Windows::collectChildren(XWindow window, std::vector<ChildText>& out, int depth) {
    if (depth > kMaxChildDepth) return;
    ErrorTrap trap(display_.get());
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_.get(), window, &rootReturn, &parent, &children, &count) ||
        trap.failed()) {
        return;
    }
    // The copy lets Xlib's array be freed before the recursion, so nested calls do not each hold
    // one. A window without children gives a null array and count 0, hence an empty list.
    std::vector<Window> list(children, children + count);
    if (children) XFree(children);
    for (Window child : list) {
        ChildText entry;
        XClassHint hint{};
        if (XGetClassHint(display_.get(), child, &hint)) {
            if (hint.res_class) entry.className = hint.res_class;
            // Xlib allocates both strings of the class hint separately, and the caller has to free
            // each one.
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
        }
        auto title = display_.title(child);
        // A child without text still gets an entry, marked "<>", so that its class name is not
        // lost.
        entry.text = title && !title->empty() ? *title : "<>";
        out.push_back(std::move(entry));
        collectChildren(child, out, depth + 1);
    }
}

// A window that is already gone gives an empty list, the same as one without children.
std::vector<ChildText> X11Windows::childWindowTexts(XWindow window) {
    std::vector<ChildText> out;
    if (display_.exists(window)) collectChildren(window, out, 0);
    return out;
}

}  // namespace qv::x11
