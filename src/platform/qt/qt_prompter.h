// Message boxes as QMessageBox, modal to the application.
#pragma once

#include "platform/prompter.h"

class QWidget;

namespace qv {

class QtPrompter final : public Prompter {
  public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    int ask(const MessageBoxRequest& request) override;

    // Once the program is asked to end, boxes are no longer shown: every ask() answers as a
    // box closed without choosing would (Cancel, else No, else the default). For all
    // instances, for the rest of the process.
    static void answerAsClosed();
    static bool answeringAsClosed();

  private:
    QWidget* parent_;
};

}  // namespace qv
