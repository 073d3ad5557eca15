// Finding another program's window by a title pattern (exact, "prefix*", "*phrase", with an
// optional leading "~"), optionally confirmed by a text inside it, and giving it the focus.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop.h"

namespace qv {

// Titles and child texts are read up to this many characters.
inline constexpr std::size_t kWindowTextWidth = 254;

struct WindowListEntry {
    std::string title;  // at most kWindowTextWidth characters, never empty
    WindowId handle = 0;
};

struct ChildWindowEntry {
    std::string className;
    std::string text;  // "<>" for a child without text
    WindowId parent = 0;
};

// The WindowList: every titled top-level window, front-most first; a fresh snapshot per call.
std::vector<WindowListEntry> BuildWindowList(Desktop& desktop);

// The ChildWindowList of one window: all its widgets (or child windows), in tree order.
std::vector<ChildWindowEntry> BuildChildWindowList(Desktop& desktop, WindowId window);

// The first window, front to back, whose title matches the pattern and that contains the child
// text (when not blank); 0 when none does. A blank pattern matches nothing.
WindowId FindWindowByPattern(Desktop& desktop, std::string_view pattern,
                             std::string_view childText);

// Whether a title matches a pattern (tilde already dropped), letter case ignored.
bool TitleMatchesPattern(std::string_view title, std::string_view pattern);

// Makes the window the active, front-most, restored window; failures have no effect.
void GiveFocus(Desktop& desktop, WindowId window);

}  // namespace qv
