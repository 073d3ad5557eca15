// The About box: the product title and version.
#pragma once

#include <functional>

class QWidget;

namespace qv {

// Shows the box and waits until it is closed. Its placement is kept under "About".
void showAboutBox(QWidget* parent);
// The same box with a "Window Lookup..." button that opens the remembered window titles; the
// program offers it while "Monitor Windows" is set. Unset: no button.
void showAboutBox(QWidget* parent, const std::function<void(QWidget*)>& windowLookup);

}  // namespace qv
