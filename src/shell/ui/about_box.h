// The About box: the product title and version.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace qv {

// Shows the box and waits until it is closed. Its placement is kept under "About".
void showAboutBox(QWidget* parent);
// The same box with a "Window Lookup..." button that opens the remembered window titles; the
// program offers it while "Monitor Windows" is set. Unset: no button.
// `windowAccess` names what reaches other programs' windows (Desktop::backendName(), shown
// as "Window access: ..."); empty shows no such line.
void showAboutBox(QWidget* parent, const std::function<void(QWidget*)>& windowLookup,
                  const std::string& windowAccess = {});

}  // namespace qv
