// The About box: the product title and version.
#pragma once

class QWidget;

namespace qv {

// Shows the box and waits until it is closed. Its placement is kept under "About".
void showAboutBox(QWidget* parent);

}  // namespace qv
