// A desktop that records what would be typed and pressed, with a settable list of windows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "script/send_keys.h"

namespace qv::testing {

// Stands in for a real desktop: tests fill in the windows and their child texts, run the code,
// then read back what it sent and which windows it focused. Keys, key codes and text go into one
// list, so their order relative to each other can be checked.
class ScriptedDesktop final : public Desktop {
  public:
    std::vector<TopLevelWindow> windows;                  // front-most first
    std::map<WindowId, std::vector<ChildText>> children;  // per window
    std::vector<std::string> sent;  // "type:...", "key:<code>", "down:<vk>", "up:<vk>"
    std::vector<WindowId> focusCalls;
    // Lets a test check how often the child texts were asked for.
    int childReads = 0;

    std::vector<TopLevelWindow> topLevelWindows() override { return windows; }
    std::vector<ChildText> childTexts(WindowId window) override {
        ++childReads;
        // A window without an entry gets an empty list, which the lookup also adds to the map.
        return children[window];
    }
    bool giveFocus(WindowId window) override {
        focusCalls.push_back(window);
        return true;
    }
    // The last window given focus counts as focused; 0 stands for none before the first call.
    WindowId focusedWindow() override { return focusCalls.empty() ? 0 : focusCalls.back(); }
    std::string focusedWindowTitle() override { return {}; }
    bool keyEvent(int virtualKey, bool down) override {
        sent.push_back((down ? "down:" : "up:") + std::to_string(virtualKey));
        return true;
    }
    bool sendKeyCode(int keyCode) override {
        sent.push_back("key:" + std::to_string(keyCode));
        return true;
    }
    bool typeText(const std::string& utf8) override {
        sent.push_back("type:" + utf8);
        return true;
    }
    bool clickMouse(MouseButton, int) override { return true; }
    bool requestClose(WindowId) override { return true; }
    bool iconify(WindowId) override { return true; }
    bool maximize(WindowId) override { return true; }
    bool showWithoutFocus(WindowId, WindowId) override { return true; }
    void beep() override {}
};

}  // namespace qv::testing
