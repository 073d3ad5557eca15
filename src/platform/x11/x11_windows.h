// Top-level windows on X11: listing in stacking order, focus, close, minimise and maximise,
// through the window manager's EWMH protocol, or plain Xlib calls when none runs.
#pragma once

#include "platform/desktop.h"
#include "platform/x11/x11_display.h"

#include <vector>

namespace qv::x11 {

class X11Windows {
  public:
    explicit X11Windows(X11Display& display) : display_(display) {}

    std::vector<TopLevelWindow> list();
    XWindow focused();
    bool giveFocus(XWindow window);
    bool requestClose(XWindow window);
    bool iconify(XWindow window);
    bool maximize(XWindow window);
    // The names of the window's descendant X11 windows (class from WM_CLASS), tree order.
    std::vector<ChildText> childWindowTexts(XWindow window);

  private:
    std::vector<XWindow> frontToBack();
    std::vector<TopLevelWindow> listOneByOne(const std::vector<XWindow>& windows);
    bool isMinimized(XWindow window);
    bool waitActive(XWindow window);
    void collectChildren(XWindow window, std::vector<ChildText>& out, int depth);

    X11Display& display_;
};

}  // namespace qv::x11
