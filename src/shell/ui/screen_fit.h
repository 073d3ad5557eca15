// Keeping top-level windows inside the screen's available area (the screen less panels and
// docks): a window opens at its wanted size where that fits, and a stored placement that lies
// partly off the screen is brought back onto it.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace qv {

// The available area of the screen the window is on (its parent's, before it is shown).
QRect availableScreenArea(const QWidget* window);

// Sizes the window to `wanted`, bounded by the available area, and centres it there.
void openInsideScreen(QWidget* window, QSize wanted);

// Shrinks the window to the available area and moves it so that it lies wholly inside.
void keepInsideScreen(QWidget* window);

}  // namespace qv
