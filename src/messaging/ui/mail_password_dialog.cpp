// The password entry of a login.
#include "messaging/ui/mail_password_dialog.h"

#include <QInputDialog>
#include <QLineEdit>

namespace qv {

// Runs a modal one-line entry with hidden characters and gives its text back as UTF-8; an accepted
// empty entry is an empty string, not nullopt.
std::optional<std::string> askMailPassword(QWidget* parent, const std::string& prompt) {
    bool ok = false;
    const QString password = QInputDialog::getText(
        parent, "Mail Login", QString::fromStdString(prompt), QLineEdit::Password, QString(), &ok);
    if (!ok) return std::nullopt;
    return password.toStdString();
}

}  // namespace qv
