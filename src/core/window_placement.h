// Where each window was: the rules for saving and restoring a window's position, size and
// maximised state in POSITION.INI, one section per window, independent of any toolkit.
#pragma once

#include <string>
#include <string_view>

#include "core/ini_file.h"

namespace qv {

inline constexpr std::string_view kPositionIniName = "POSITION.INI";

// The state of a window when it closes; the rectangle is its normal (not maximised) one.
struct WindowPlacement {
    bool maximized = false;
    bool minimized = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What to do with a window right after it opens.
struct PlacementRestore {
    bool move = false;    // move to (x, y)
    bool resize = false;  // and take (width, height)
    bool maximize = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Writes Maximize, XPosit, YPosit, Width and Height; nothing for a minimised window.
// Returns false when nothing was written.
// `positionsKnown` is false for a top-level window where the desktop neither tells nor takes
// window positions (Wayland): XPosit and YPosit are then left as they were.
bool savePlacementTo(IniFile& ini, std::string_view section, const WindowPlacement& placement,
                     bool positionsKnown = true);

// Reads a section: nothing at all when XPosit is missing or 0; position only for a window
// that cannot be resized; position and size only when the window is not already maximised.
// Without `positionsKnown` (Wayland) no position is read or needed: the size alone is taken
// (when the window is resizable and not maximised) and the maximised state.
PlacementRestore readPlacementFrom(const IniFile& ini, std::string_view section,
                                   bool alreadyMaximized, bool resizable,
                                   bool positionsKnown = true);

// The windows whose placement "Reset saved window settings" clears, and the keys it blanks.
const std::string_view* resettableWindowSections(std::size_t& count);
const std::string_view* resettablePlacementKeys(std::size_t& count);
// Blanks those keys in those sections of one file. Returns false when the file could not be
// written.
bool resetSavedWindowSettings(IniFile& ini);

}  // namespace qv
