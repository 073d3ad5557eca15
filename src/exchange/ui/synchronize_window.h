// The "Synchronize" window: Send writes this program's tasks and to-dos into a .SYN file,
// Receive merges one; either runs in the progress window and then the window closes.
#pragma once

#include <QDialog>
#include <string>

#include "exchange/ui/file_chooser.h"
#include "platform/prompter.h"
#include "store/store.h"

class QPushButton;

namespace qv {

class SynchronizeWindow final : public QDialog {
    Q_OBJECT
  public:
    // `rememberedPath` is the file last used in this run of the program; it is updated.
    SynchronizeWindow(Store& store, Prompter& prompter, std::string& rememberedPath,
                      FileChooser chooser, QWidget* parent = nullptr);

    QPushButton* receiveButton() const { return receive_; }
    QPushButton* sendButton() const { return send_; }

    // The passes without their file dialogs. False when they failed or were cancelled.
    bool sendTo(const std::string& path);
    bool receiveFrom(const std::string& path);

    void done(int result) override;

  private:
    void send();
    void receive();

    Store& store_;
    Prompter& prompter_;
    std::string& remembered_;
    FileChooser chooser_;
    QPushButton* receive_;
    QPushButton* send_;
};

}  // namespace qv
