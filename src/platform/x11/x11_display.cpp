// Xlib connection helpers: atoms, property reads and a trap for errors about vanished windows.
#include "platform/x11/x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstring>

namespace qv::x11 {

namespace {

// Set by the handler; Xlib calls it on the thread that owns the failed request.
thread_local int trappedErrors = 0;
std::atomic<bool> handlerInstalled{false};

// Xlib ignores the return value. Its default error handler would end the process.
int countError(Display*, XErrorEvent*) {
    ++trappedErrors;
    return 0;
}

// A window that vanished makes requests about it fail; that is normal on a live desktop,
// so errors are counted, never fatal.
void installHandler() {
    // The exchange lets only the first caller install the handler, even when threads race.
    if (!handlerInstalled.exchange(true)) XSetErrorHandler(countError);
}

// Latin-1 bytes equal their code points, so those from 0x80 up become two UTF-8 bytes: 0xE9 gives
// 0xC3 0xA9.
std::string latin1ToUtf8(const unsigned char* data, size_t length) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = data[i];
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

// Traps share one counter per thread and do not nest: an inner trap clears what the outer one has
// counted, both when it starts and when it ends.
ErrorTrap::ErrorTrap(Display* display, bool settled) : display_(display) {
    installHandler();
    // Brings in errors of earlier requests before the count is cleared. Callers pass settled to
    // save this round trip.
    if (!settled) XSync(display_, False);
    trappedErrors = 0;
}

// Sees only errors already delivered. That is enough after a call that waits for its reply, since
// its error arrives before it returns.
bool ErrorTrap::failedSoFar() const {
    return trappedErrors != 0;
}

ErrorTrap::~ErrorTrap() {
    trappedErrors = 0;
}

// Waits for the server to handle everything sent, so errors of requests that have no reply are
// counted too.
bool ErrorTrap::failed() {
    XSync(display_, False);
    return trappedErrors != 0;
}

std::unique_ptr<X11Display> X11Display::open(const char* name) {
    installHandler();
    Display* display = XOpenDisplay(name);
    if (!display) return nullptr;
    // DisplayString gives the name actually used, even when `name` is null, so batch() can connect
    // to the same server.
    return std::unique_ptr<X11Display>(new X11Display(display, DisplayString(display)));
}

X11Display::X11Display(Display* display, std::string name)
    : display_(display), name_(std::move(name)), root_(DefaultRootWindow(display)) {}

X11Display::~X11Display() {
    if (batch_) xcb_disconnect(batch_);
    XCloseDisplay(display_);
}

// A second connection, opened on first use and closed by the destructor; callers must not
// disconnect it. After a failure it returns nullptr, and the next call tries again.
xcb_connection_t* X11Display::batch() {
    if (!batch_) {
        batch_ = xcb_connect(name_.c_str(), nullptr);
        // xcb_connect() does not return null on failure, and even a failed connection has to be
        // released.
        if (xcb_connection_has_error(batch_)) {
            xcb_disconnect(batch_);
            batch_ = nullptr;
        }
    }
    return batch_;
}

// False asks the server to create a missing atom, so a name not yet known still gets a usable one.
XAtom X11Display::atom(const char* name) {
    return XInternAtom(display_, name, False);
}

// A missing property gives nullopt, but one that is present and empty gives an empty vector, so
// check before taking the first value. At most 1L << 20 items are read.
std::optional<std::vector<unsigned long>> X11Display::longs(XWindow window, XAtom property) {
    ErrorTrap trap(display_, true);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display_, window, property, 0, 1L << 20, False,
                                          AnyPropertyType, &type, &format, &count, &after, &data);
    if (status != Success || trap.failedSoFar() || !data || format != 32) {
        if (data) XFree(data);
        return std::nullopt;
    }
    // Format 32 properties arrive as an array of C longs whatever the server's word size.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    std::vector<unsigned long> out(values, values + count);
    XFree(data);
    return out;
}

// When the stored type differs from `wanted`, the server reports the real type without data, and
// the result is nullopt. The length counts 4-byte units, so text is cut after 262144 bytes.
std::optional<std::string> X11Display::text(XWindow window, XAtom property, XAtom wanted) {
    ErrorTrap trap(display_, true);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display_, window, property, 0, 65536, False, wanted,
                                          &type, &format, &count, &after, &data);
    if (status != Success || trap.failedSoFar() || !data || format != 8 || type != wanted) {
        if (data) XFree(data);
        return std::nullopt;
    }
    std::string out(reinterpret_cast<const char*>(data), count);
    XFree(data);
    return out;
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to the older WM_NAME, converted to UTF-8.
std::optional<std::string> X11Display::title(XWindow window) {
    if (auto name = text(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"))) return name;
    // Starts only after text() has returned, because the trap in there resets the shared count.
    ErrorTrap trap(display_, true);
    XTextProperty property{};
    if (!XGetWMName(display_, window, &property) || trap.failedSoFar() || !property.value) {
        return std::nullopt;
    }
    std::optional<std::string> out;
    if (property.encoding == XA_STRING) {
        out = latin1ToUtf8(property.value, property.nitems);
    } else {
        char** list = nullptr;
        int n = 0;
        // A positive result counts characters that could not be converted, and the text is still
        // usable; errors are negative. Only the first string of the list is kept.
        if (Xutf8TextPropertyToTextList(display_, &property, &list, &n) >= Success && n > 0) {
            out = list[0];
        }
        if (list) XFreeStringList(list);
    }
    XFree(property.value);
    return out;
}

// The answer holds for this moment only, since the window may vanish right after it.
bool X11Display::exists(XWindow window) {
    if (window == 0) return false;
    ErrorTrap trap(display_, true);
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) && !trap.failedSoFar();
}

bool X11Display::hasWindowManager() {
    const auto check = longs(root_, atom("_NET_SUPPORTING_WM_CHECK"));
    if (!check || check->empty()) return false;
    // A crashed manager leaves the property behind; its check window names itself.
    const auto self = longs((*check)[0], atom("_NET_SUPPORTING_WM_CHECK"));
    // If the window is gone, longs() gives nullopt and the answer is false.
    return self && !self->empty() && (*self)[0] == (*check)[0];
}

// Window managers listen on the root window for messages sent with these two masks, while the
// event's own window field names the target. The message may wait in Xlib's buffer until flush()
// or sync().
void X11Display::sendRootMessage(XWindow window, const char* type, const long (&data)[5]) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Sends the buffered requests without waiting for the server; sync() also waits until they are
// handled.
void X11Display::flush() {
    XFlush(display_);
}

void X11Display::sync() {
    XSync(display_, False);
}

}  // namespace qv::x11
