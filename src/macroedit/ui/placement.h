// Quilltape's windows keep their placement in its own POSITION.INI (in its settings folder).
#pragma once

class QWidget;

namespace qv {

void restoreQuilltapePlacement(QWidget* window, const char* section);
void saveQuilltapePlacement(QWidget* window, const char* section);

}  // namespace qv
