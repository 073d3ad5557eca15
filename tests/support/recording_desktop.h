// A desktop whose windows the test lists, opens and closes, and which records focus, typing,
// keys and close requests: the one stand-in for the X11 desktop in logic tests.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace qv::test {

class RecordingDesktop final : public Desktop {
  public:
    std::vector<TopLevelWindow> windows;                  // front-most first
    std::map<WindowId, std::vector<ChildText>> children;  // per window

    std::vector<WindowId> focused;   // every window given the focus, in order
    std::vector<std::string> typed;  // every text typed
    std::vector<int> keyCodes;       // every key code pressed
    std::vector<std::string> sent;   // in order: "type:...", "key:<code>", "down:<vk>", "up:<vk>"
    std::vector<WindowId> closeRequests;  // every window asked to close
    int listings = 0;                     // calls of topLevelWindows()
    int childReads = 0;                   // calls of childTexts()
    bool windowList = true;               // false: input only, as on GNOME (hasWindowList())

    // Opens a window in front of the others and returns its identity.
    WindowId open(std::string title) {
        const WindowId id = nextId_++;
        windows.insert(windows.begin(), TopLevelWindow{id, std::move(title), 4242});
        return id;
    }
    void close(WindowId id) {
        std::erase_if(windows, [id](const TopLevelWindow& w) { return w.id == id; });
    }
    // Everything typed so far, as one text.
    std::string allTyped() const {
        std::string all;
        for (const auto& text : typed) all += text;
        return all;
    }

    std::vector<TopLevelWindow> topLevelWindows() override {
        ++listings;
        return windows;
    }
    std::vector<ChildText> childTexts(WindowId window) override {
        ++childReads;
        return children[window];
    }
    // The window comes to the front; false for a window that is not open.
    bool giveFocus(WindowId window) override {
        focused.push_back(window);
        auto it = std::find_if(windows.begin(), windows.end(),
                               [window](const TopLevelWindow& w) { return w.id == window; });
        if (it == windows.end()) return false;
        std::rotate(windows.begin(), it, it + 1);
        return true;
    }
    WindowId focusedWindow() override { return windows.empty() ? 0 : windows.front().id; }
    std::string focusedWindowTitle() override {
        return windows.empty() ? std::string() : windows.front().title;
    }
    // Keys held around a click (modifiers) show in `sent` as "down:<key>" and "up:<key>".
    bool keyEvent(int virtualKey, bool down) override {
        sent.push_back((down ? "down:" : "up:") + std::to_string(virtualKey));
        return true;
    }
    bool sendKeyCode(int keyCode) override {
        keyCodes.push_back(keyCode);
        sent.push_back("key:" + std::to_string(keyCode));
        return true;
    }
    bool typeText(const std::string& utf8) override {
        typed.push_back(utf8);
        sent.push_back("type:" + utf8);
        return true;
    }
    bool clickMouse(MouseButton, int) override { return true; }
    bool requestClose(WindowId window) override {
        closeRequests.push_back(window);
        return true;
    }
    bool iconify(WindowId) override { return true; }
    bool maximize(WindowId) override { return true; }
    bool showWithoutFocus(WindowId, WindowId) override { return true; }
    bool hasWindowList() const override { return windowList; }

  private:
    WindowId nextId_ = 100;
};

}  // namespace qv::test
