// Setup's Email tab.
#include "shell/ui/setup_email_tab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/mail_secret_key.h"
#include "platform/secret_store.h"

namespace qv {

namespace {

// Ties a line edit to a string of the live settings: each change of the text is written through
// the reference at once, so the string must outlive the parent. The connection is made last, so
// filling the field, or cutting a stored text to maxLength, does not touch the value until the
// next edit.
QLineEdit* textField(std::string& value, int maxLength, QWidget* parent) {
    auto* field = new QLineEdit(QString::fromStdString(value), parent);
    field->setMaxLength(maxLength);
    QObject::connect(field, &QLineEdit::textChanged, parent,
                     [&value](const QString& t) { value = t.toStdString(); });
    return field;
}

std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// Compares hosts without regard to case or outer blanks, so " Mail.Example.org" equals
// "mail.example.org". A blank first host matches nothing; otherwise two empty strings would count
// as an allowed host.
bool sameHost(const std::string& a, const std::string& b) {
    return !trimmed(a).empty() &&
           QString::fromStdString(trimmed(a))
                   .compare(QString::fromStdString(trimmed(b)), Qt::CaseInsensitive) == 0;
}

}  // namespace

SetupEmailTab::SetupEmailTab(Settings& settings, SecretStore* secrets, QWidget* parent)
    : QWidget(parent), settings_(settings), secrets_(secrets) {
    setObjectName("EmailTab");
    // Must be set before serverRows runs, which enables the password fields and picks their
    // placeholder by it.
    secretsAvailable_ = secrets_ && secrets_->available();
    Settings& s = settings_;
    auto* layout = new QVBoxLayout(this);
    auto* senders = new QWidget(this);
    auto* form = new QFormLayout(senders);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow("Sender Name", textField(s.SenderName, 255, senders));
    form->addRow("Email Reply-to Address", textField(s.Sender, 255, senders));
    form->addRow("SMTP Mail Host", textField(s.Host, 255, senders));
    form->addRow("News Reply-to Address", textField(s.NSender, 255, senders));
    form->addRow("News Host", textField(s.NHost, 255, senders));
    layout->addWidget(senders);
    layout->addWidget(serverRows("Mail", s.SmtpPort, s.SmtpSecurity, s.SmtpUser, smtpPassword_,
                                 smtp_, s.SmtpAllowCertificate, s.Host));
    layout->addWidget(serverRows("News", s.NewsPort, s.NewsSecurity, s.NewsUser, newsPassword_,
                                 news_, s.NewsAllowCertificate, s.NHost));
    if (!secretsAvailable_) {
        auto* note = new QLabel(
            "No secret store is available on this desktop: passwords are not kept, and each "
            "login asks for its password when sending.",
            this);
        note->setObjectName("NoSecretStore");
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    layout->addStretch(1);
}

// Builds one server's group for either protocol. The references point into the settings and into
// this tab's members; the handlers keep using port, security, user and server after the return,
// while password and server are filled in here for commit.
QWidget* SetupEmailTab::serverRows(const QString& prefix, int& port, std::string& security,
                                   std::string& user, QLineEdit*& password, Server& server,
                                   const std::string& allowedHost, const std::string& host) {
    auto* group = new QGroupBox(prefix + " server connection", this);
    auto* form = new QFormLayout(group);
    auto* portField = new QSpinBox(group);
    portField->setObjectName(prefix + "Port");
    portField->setRange(1, 65535);
    portField->setValue(port);
    connect(portField, &QSpinBox::valueChanged, this, [&port](int v) { port = v; });
    form->addRow(prefix + " Port", portField);
    server.security = new QComboBox(group);
    server.security->setObjectName(prefix + "Security");
    const bool news = prefix == "News";
    server.security->addItem("None", "None");
    if (!news) server.security->addItem("STARTTLS", "STARTTLS");
    server.security->addItem("TLS", "TLS");
    const int index = server.security->findData(QString::fromStdString(security));
    // A stored value that is not in the list falls back to "None" for news and "STARTTLS" for
    // mail. "STARTTLS" stored for news is such a value, as that list offers only "None" and "TLS".
    server.security->setCurrentIndex(index >= 0 ? index : (news ? 0 : 1));
    // Writes the shown choice back before any edit, so the setting agrees with the box even after
    // a fallback.
    security = server.security->currentData().toString().toStdString();
    connect(server.security, &QComboBox::currentIndexChanged, this, [&security, &server] {
        security = server.security->currentData().toString().toStdString();
    });
    form->addRow(prefix + " Security", server.security);
    form->addRow(prefix + " Login Name", textField(user, 255, group));
    password = new QLineEdit(group);
    password->setObjectName(prefix + "Password");
    password->setEchoMode(QLineEdit::Password);
    password->setEnabled(secretsAvailable_);
    password->setPlaceholderText(secretsAvailable_ ? "unchanged" : "not kept");
    form->addRow(prefix + " Password", password);
    server.allowCertificate = new QCheckBox("Allow this server's certificate", group);
    server.allowCertificate->setObjectName(prefix + "AllowCertificate");
    server.allowCertificate->setToolTip(
        "Accept this host's certificate even though it cannot be verified (a self-signed "
        "server). Applies to this host only.");
    server.allowCertificate->setChecked(sameHost(allowedHost, host));
    form->addRow(server.allowCertificate);
    return group;
}

// Writes what the fields did not already put into the settings. The allowed hosts come first
// because they do not depend on a secret store, while the passwords after the return do.
void SetupEmailTab::commit() {
    Settings& s = settings_;
    s.SmtpAllowCertificate = smtp_.allowCertificate->isChecked() ? trimmed(s.Host) : std::string();
    s.NewsAllowCertificate = news_.allowCertificate->isChecked() ? trimmed(s.NHost) : std::string();
    if (!secretsAvailable_) return;
    auto keep = [this](QLineEdit* field, bool news, const std::string& host,
                       const std::string& user) {
        // An empty field means the password is unchanged, so nothing is overwritten. A blank login
        // is skipped too, since the key is made from protocol, host and login.
        if (field->text().isEmpty() || trimmed(user).empty()) return;
        secrets_->write(mailSecretKey(news, trimmed(host), trimmed(user)),
                        field->text().toStdString());
        // Emptied once handed over, so a second commit does not write the same password again.
        field->clear();
    };
    keep(smtpPassword_, false, s.Host, s.SmtpUser);
    keep(newsPassword_, true, s.NHost, s.NewsUser);
}

}  // namespace qv
