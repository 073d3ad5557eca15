// Message boxes as QMessageBox, modal to the application.
#pragma once

#include "platform/prompter.h"

class QWidget;

namespace qv {

class QtPrompter final : public Prompter {
  public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    int ask(const MessageBoxRequest& request) override;

  private:
    QWidget* parent_;
};

}  // namespace qv
