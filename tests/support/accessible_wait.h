// Waiting until another program's window shows a text, read over the accessibility bus. The
// program must expose its widgets: start it with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1. Tests
// using it link qv_platform_atspi.
#pragma once

#include <cstdint>
#include <string>

#include "desktop_keys.h"
#include "platform/atspi/accessible_texts.h"
#include "wait_for.h"

namespace qv::test {

// Whether a widget of the window titled `title` of the program with process `pid` shows a
// text containing `text`.
inline bool showsText(std::int64_t pid, const std::string& title, const std::string& text) {
    const auto texts = atspi::readAccessibleTexts(pid, title);
    if (!texts) return false;
    for (const ChildText& child : *texts)
        if (child.text.find(text) != std::string::npos) return true;
    return false;
}

inline bool waitForText(std::int64_t pid, const std::string& title, const std::string& text,
                        std::chrono::milliseconds timeout = kDesktopTimeout) {
    return waitFor([&] { return showsText(pid, title, text); }, timeout,
                   std::chrono::milliseconds(100));
}

}  // namespace qv::test
