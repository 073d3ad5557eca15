// The "Advanced Settings" dialogs of "Set Focus", "Wait" and "If Window...": the text that must
// appear inside the window for it to count as found.
#pragma once

#include <QDialog>
#include <string>

#include "script/script_queue_entry.h"

class QLineEdit;

namespace qv {

class ChildTextDialog : public QDialog {
    Q_OBJECT
  public:
    // Edits `field` in place (up to 255 characters); closing keeps what was typed.
    ChildTextDialog(std::string& field, QWidget* parent = nullptr);

    QLineEdit* entry() const { return entry_; }

  protected:
    void done(int result) override;

  private:
    std::string& field_;
    QLineEdit* entry_;
};

// For a "Set Focus" item: edits its child text, kept in `WaitForWindow`.
void UpdateScriptingGetChildFocus(ScriptItem& item, QWidget* parent = nullptr);

// For "Wait" and "If Window..." items: edits their child text, kept in `FocusOnWindow`.
void UpdateScriptingGetChild(ScriptItem& item, QWidget* parent = nullptr);

}  // namespace qv
