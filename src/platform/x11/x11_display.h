// One Xlib connection with the helpers every X11 part needs: atoms, property reads that survive
// vanished windows, and the window manager check.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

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
    XWindow root() const { return root_; }
    XAtom atom(const char* name);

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
    explicit X11Display(_XDisplay* display);
    _XDisplay* display_;
    XWindow root_;
};

// Collects X errors between its creation and failed() instead of ending the program, as
// Xlib's default handler would.
class ErrorTrap {
  public:
    explicit ErrorTrap(_XDisplay* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    // Waits for the server to handle every request so far; true when one of them failed.
    bool failed();

  private:
    _XDisplay* display_;
};

}  // namespace qv::x11
