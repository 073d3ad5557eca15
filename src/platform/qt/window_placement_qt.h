// Saving and restoring a window's placement in POSITION.INI: every window calls
// restorePlacement() right after it is created and savePlacement() while it closes.
// For a window inside the frame's child area, pass the widget: its sub-window is placed.
#pragma once

#include <string>
#include <string_view>

#include "core/window_placement.h"

class QWidget;

namespace qv {

// The placement file of every window not given another: the program sets it once at start-up
// (POSITION.INI in the configuration folder). Until it is set no placement is read or written,
// so nothing lands in whatever folder a program or a test was started in.
void setPlacementFile(std::string path);
const std::string& placementFile();

// Nothing is written for a minimised window; a maximised one keeps its normal rectangle.
// An empty `iniPath` keeps no placement.
void savePlacement(QWidget* window, std::string_view section,
                   const std::string& iniPath = placementFile());
void restorePlacement(QWidget* window, std::string_view section,
                      const std::string& iniPath = placementFile());

// The state savePlacement() would write, for tests and callers that keep their own file.
WindowPlacement placementOf(QWidget* window);

}  // namespace qv
