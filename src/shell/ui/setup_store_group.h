// Setup's "Store" group: which store the data folder uses (its own file, or a database on a
// PostgreSQL server), and the buttons that attach the folder to a server or return it to its
// file. Both act at once, through the same logic as quillvane-cli store attach/detach (and
// after an attach, on request, store copy's), and take effect the next time the program
// starts; the running program keeps the store it opened.
#pragma once

#include <QGroupBox>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class Prompter;
class SecretStore;

class SetupStoreGroup : public QGroupBox {
    Q_OBJECT
  public:
    // `secrets` may be null: a password in the connection string is then refused.
    SetupStoreGroup(std::string dataFolder, SecretStore* secrets, Prompter& prompter,
                    QWidget* parent);

    QLabel* inUse() const { return inUse_; }
    QLineEdit* serverField() const { return server_; }
    QPushButton* attachButton() const { return attach_; }
    QPushButton* detachButton() const { return detach_; }

  private:
    void attach();
    void detach();
    // After an attach: offers to copy the folder's own file into the server's store.
    void offerCopy();
    // Shows where the folder's store is now.
    void showInUse();

    std::string dataFolder_;
    SecretStore* secrets_;
    Prompter& prompter_;
    QLabel* inUse_ = nullptr;
    QLineEdit* server_ = nullptr;
    QPushButton* attach_ = nullptr;
    QPushButton* detach_ = nullptr;
};

}  // namespace qv
