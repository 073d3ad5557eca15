// Saving and restoring a window's placement in POSITION.INI: every window calls
// restorePlacement() right after it is created and savePlacement() while it closes.
// For a window inside the frame's child area, pass the widget: its sub-window is placed.
#pragma once

#include <string>
#include <string_view>

#include "core/window_placement.h"

class QWidget;

namespace qv {

// Nothing is written for a minimised window; a maximised one keeps its normal rectangle.
// `iniPath` is relative to the current (data) folder unless absolute.
void savePlacement(QWidget* window, std::string_view section,
                   const std::string& iniPath = std::string(kPositionIniName));
void restorePlacement(QWidget* window, std::string_view section,
                      const std::string& iniPath = std::string(kPositionIniName));

// The state savePlacement() would write, for tests and callers that keep their own file.
WindowPlacement placementOf(QWidget* window);

}  // namespace qv
