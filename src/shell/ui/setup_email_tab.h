// Setup's "Email" tab: the senders and hosts, and for each server its port, security, login
// and whether its certificate is allowed unverified. Passwords go to the secret store on OK,
// never into the settings; the password fields always open empty.
#pragma once

#include <QWidget>

#include "core/settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace qv {

class SecretStore;

class SetupEmailTab : public QWidget {
    Q_OBJECT
  public:
    // `secrets` may be null or unavailable: the tab then says no password can be kept.
    SetupEmailTab(Settings& settings, SecretStore* secrets, QWidget* parent);

    // OK: keeps entered passwords and records which hosts' certificates are allowed.
    void commit();

    QLineEdit* smtpPassword() const { return smtpPassword_; }
    QLineEdit* newsPassword() const { return newsPassword_; }
    bool secretsAvailable() const { return secretsAvailable_; }

  private:
    struct Server {
        QComboBox* security = nullptr;
        QCheckBox* allowCertificate = nullptr;
    };
    QWidget* serverRows(const QString& prefix, int& port, std::string& security, std::string& user,
                        QLineEdit*& password, Server& server, const std::string& allowedHost,
                        const std::string& host);

    Settings& settings_;
    SecretStore* secrets_;
    bool secretsAvailable_ = false;
    QLineEdit* smtpPassword_ = nullptr;
    QLineEdit* newsPassword_ = nullptr;
    Server smtp_;
    Server news_;
};

}  // namespace qv
