// Setup's "Email" tab: the senders and hosts, and for each server its port, security, login
// and the one certificate allowed unverified. Ticking "Allow this server's certificate"
// fetches the server's certificate and asks, showing its SHA-256 fingerprint; only that
// certificate is then accepted from the host. With security "None" and a login, the tab says
// that the password goes over the network in clear. Passwords go to the secret store on OK,
// never into the settings; the password fields always open empty.
#pragma once

#include <QWidget>

#include "core/settings.h"
#include "platform/prompter.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace qv {

class SecretStore;

class SetupEmailTab : public QWidget {
    Q_OBJECT
  public:
    // `secrets` may be null or unavailable: the tab then says no password can be kept.
    SetupEmailTab(Settings& settings, SecretStore* secrets, Prompter& prompter, QWidget* parent);

    // OK: keeps entered passwords and records which hosts' certificates are allowed.
    void commit();

    QLineEdit* smtpPassword() const { return smtpPassword_; }
    QLineEdit* newsPassword() const { return newsPassword_; }
    bool secretsAvailable() const { return secretsAvailable_; }

  private:
    struct Server {
        bool news = false;
        QComboBox* security = nullptr;
        QCheckBox* allowCertificate = nullptr;
        QLabel* clearText = nullptr;
        std::string fingerprint;  // of the certificate allowed (blank: none seen yet)
    };
    QWidget* serverRows(const QString& prefix, int& port, std::string& security, std::string& user,
                        QLineEdit*& password, Server& server);
    // The box was ticked: fetch the certificate, show it and ask; unticked when refused.
    void allowCertificate(Server& server);
    static void showClearTextNote(Server& server, const std::string& user);

    Settings& settings_;
    SecretStore* secrets_;
    Prompter& prompter_;
    bool secretsAvailable_ = false;
    QLineEdit* smtpPassword_ = nullptr;
    QLineEdit* newsPassword_ = nullptr;
    Server smtp_;
    Server news_;
};

}  // namespace qv
