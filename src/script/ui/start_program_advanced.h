// ScriptingStartProgramAdvanced: the options of a "Start Program" item (wait for the end and
// its time-out, priority, window mode, start type), edited on the item itself.
#pragma once

#include <QDialog>
#include <array>

#include "script/script_queue_entry.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QSpinBox;
class QGroupBox;

namespace qv {

class ScriptingStartProgramAdvanced : public QDialog {
    Q_OBJECT
  public:
    // Fills the controls from the item; OK writes them back into it, Cancel leaves it alone.
    explicit ScriptingStartProgramAdvanced(ScriptItem& item, QWidget* parent = nullptr);

    // The start types in the order shown; the item stores the text.
    static const std::array<const char*, 7> kStartTypes;

  private:
    void fill();
    void updateEnabling();
    void save();

    ScriptItem& item_;
    QCheckBox* wait_;
    QSpinBox* timeOut_;
    QButtonGroup* priority_;
    QButtonGroup* windowMode_;
    QButtonGroup* startType_;
    QGroupBox* startTypeBox_;
};

}  // namespace qv
