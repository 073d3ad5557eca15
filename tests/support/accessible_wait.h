// Waiting until another program's window shows a text, read over the accessibility bus. The
// program must expose its widgets: start it with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1. Tests
// using it link qv_test_accessible.
#pragma once

#include <cstdint>
#include <string>

#include "accessible_state.h"
#include "desktop_keys.h"
#include "platform/atspi/accessible_texts.h"
#include "wait_for.h"

namespace qv::test {

// Whether a widget of the window titled `title` of the program with process `pid` shows a
// text containing `text` (its menus' items count: they are read as the window's widgets).
inline bool showsText(std::int64_t pid, const std::string& title, const std::string& text) {
    const auto texts = atspi::readAccessibleTexts(pid, title);
    if (!texts) return false;
    for (const ChildText& child : *texts)
        if (child.text.find(text) != std::string::npos) return true;
    return false;
}

// Whether the window titled `title` of the program with process `pid` holds a widget of
// accessible role `role` ("frame" for a window inside the program's frame, "push button"...)
// named `name`.
inline bool showsWidget(std::int64_t pid, const std::string& title, const std::string& role,
                        const std::string& name) {
    const auto texts = atspi::readAccessibleTexts(pid, title);
    if (!texts) return false;
    for (const ChildText& child : *texts)
        if (child.className == role && child.text == name) return true;
    return false;
}

inline bool waitForWidget(std::int64_t pid, const std::string& title, const std::string& role,
                          const std::string& name,
                          std::chrono::milliseconds timeout = kDesktopTimeout) {
    return waitFor([&] { return showsWidget(pid, title, role, name); }, timeout,
                   std::chrono::milliseconds(100));
}

inline bool waitForText(std::int64_t pid, const std::string& title, const std::string& text,
                        std::chrono::milliseconds timeout = kDesktopTimeout) {
    return waitFor([&] { return showsText(pid, title, text); }, timeout,
                   std::chrono::milliseconds(100));
}

inline bool waitUntilChecked(std::int64_t pid, const std::string& title, const std::string& role,
                             const std::string& name,
                             std::chrono::milliseconds timeout = kDesktopTimeout) {
    return waitFor([&] { return accessibleChecked(pid, title, role, name); }, timeout,
                   std::chrono::milliseconds(100));
}

}  // namespace qv::test
