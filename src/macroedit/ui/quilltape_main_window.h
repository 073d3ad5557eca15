// The frame of Quilltape ("Plexa Macro Recorder"): holds the Edit Macro window, shows the
// recorder's state in its status bar, and ends the program when the Edit Macro window closes.
#pragma once

#include <QMainWindow>

#include "core/ini_file.h"
#include "platform/prompter.h"

class QMdiArea;

namespace qv {

class EditMacroWindow;

class QuilltapeMainWindow : public QMainWindow {
    Q_OBJECT
  public:
    QuilltapeMainWindow(Prompter& prompter, IniFile& settings, QWidget* parent = nullptr);
    EditMacroWindow* editor() const { return editor_; }
    // Shows the frame and opens the Edit Macro window on the macro (the file dialog when the
    // path is empty). False when there is nothing to edit: the program then ends.
    bool start(const std::string& path);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QMdiArea* area_;
    EditMacroWindow* editor_;
};

}  // namespace qv
