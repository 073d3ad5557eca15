/*
 * Passes a window and its section name on to the general placement functions, filling in the path
 * from quilltapePlacementPath().
 */
#include "macroedit/ui/placement.h"

#include "macroedit/macro_editor.h"
#include "platform/qt/window_placement_qt.h"

namespace qv {

void restoreQuilltapePlacement(QWidget* window, const char* section) {
    restorePlacement(window, section, quilltapePlacementPath());
}

void saveQuilltapePlacement(QWidget* window, const char* section) {
    savePlacement(window, section, quilltapePlacementPath());
}

}  // namespace qv
