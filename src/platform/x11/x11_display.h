// One Xlib connection with the helpers every X11 part needs: atoms, property reads that survive
// vanished windows, and the window manager check.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;
struct xcb_connection_t;

namespace qv::x11 {

using XWindow = unsigned long;
using XAtom = unsigned long;

class X11Display {
  public:
    // nullptr when the display cannot be opened (no $DISPLAY, server gone).
    static std::unique_ptr<X11Display> open(const char* name = nullptr);
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    _XDisplay* get() const { return display_; }
    // A second connection to the same server for batched requests (one round trip for many
    // windows); nullptr when it cannot be opened.
    xcb_connection_t* batch();
    XWindow root() const { return root_; }
    XAtom atom(const char* name);  // cached after the first call

    // Property reads; nullopt when the window is gone or the property is absent or of another
    // format.
    std::optional<std::vector<unsigned long>> longs(XWindow window, XAtom property);
    std::optional<std::string> text(XWindow window, XAtom property, XAtom type);
    // The window's title: _NET_WM_NAME (UTF-8), else WM_NAME (converted to UTF-8).
    std::optional<std::string> title(XWindow window);

    bool exists(XWindow window);
    // Whether an EWMH window manager runs (its check window is alive).
    bool hasWindowManager();

    // Sends an EWMH client message about `window` to the root window.
    void sendRootMessage(XWindow window, const char* type, const long (&data)[5]);

    void flush();
    void sync();

  private:
    X11Display(_XDisplay* display, std::string name);
    _XDisplay* display_;
    std::string name_;
    xcb_connection_t* batch_ = nullptr;
    XWindow root_;
    std::map<std::string, XAtom, std::less<>> atoms_;
};

// Collects X errors between its creation and failed() instead of ending the program, as
// Xlib's default handler would. A trap around a request that waits for its reply needs no
// extra round trips: construct it with `settled` true (earlier requests already answered) and
// ask failedSoFar().
class ErrorTrap {
  public:
    explicit ErrorTrap(_XDisplay* display, bool settled = false);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // Waits for the server to handle every request so far; true when one of them failed.
    bool failed();
    // Whether an error has arrived so far, without waiting for the server.
    bool failedSoFar() const;

  private:
    _XDisplay* display_;
};

}  // namespace qv::x11
