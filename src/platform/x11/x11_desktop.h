// The Desktop of an X11 session: windows through EWMH, input through XTest, widget texts through
// AT-SPI with the names of X11 child windows as the fallback.
#pragma once

#include "platform/desktop.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_keyboard.h"
#include "platform/x11/x11_windows.h"

#include <memory>

namespace qv::x11 {

class X11Desktop final : public Desktop {
  public:
    // nullptr when the display cannot be opened.
    static std::unique_ptr<X11Desktop> open(const char* displayName = nullptr);

    std::vector<TopLevelWindow> topLevelWindows() override;
    std::vector<ChildText> childTexts(WindowId window) override;
    bool giveFocus(WindowId window) override;
    WindowId focusedWindow() override;
    std::string focusedWindowTitle() override;
    bool keyEvent(int virtualKey, bool down) override;
    bool sendKeyCode(int keyCode) override;
    bool typeText(const std::string& utf8) override;
    bool clickMouse(MouseButton button, int clicks) override;
    bool requestClose(WindowId window) override;
    bool iconify(WindowId window) override;
    bool maximize(WindowId window) override;
    bool showWithoutFocus(WindowId window, WindowId previous) override;
    std::string backendName() const override;

  private:
    explicit X11Desktop(std::unique_ptr<X11Display> display);

    std::unique_ptr<X11Display> display_;
    X11Windows windows_;
    X11Keyboard keyboard_;
};

}  // namespace qv::x11
