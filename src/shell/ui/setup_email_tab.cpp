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
#include "messaging/mail_sender.h"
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

}  // namespace

SetupEmailTab::SetupEmailTab(Settings& settings, SecretStore* secrets, Prompter& prompter,
                             QWidget* parent)
    : QWidget(parent), settings_(settings), secrets_(secrets), prompter_(prompter) {
    setObjectName("EmailTab");
    secretsAvailable_ = secrets_ && secrets_->available();
    Settings& s = settings_;
    auto* layout = new QVBoxLayout(this);
    auto* senders = new QWidget(this);
    auto* form = new QFormLayout(senders);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow("Sender Name", textField(s.SenderName, 255, senders));
    form->addRow("Email Reply-to Address", textField(s.Sender, 255, senders));
    QLineEdit* mailHost = textField(s.Host, 255, senders);
    mailHost->setObjectName("MailHost");
    form->addRow("SMTP Mail Host", mailHost);
    form->addRow("News Reply-to Address", textField(s.NSender, 255, senders));
    QLineEdit* newsHost = textField(s.NHost, 255, senders);
    newsHost->setObjectName("NewsHost");
    form->addRow("News Host", newsHost);
    layout->addWidget(senders);
    news_.news = true;
    if (const auto allowed = allowedCertificate(s, MailKind::Email)) smtp_.fingerprint = *allowed;
    if (const auto allowed = allowedCertificate(s, MailKind::News)) news_.fingerprint = *allowed;
    layout->addWidget(
        serverRows("Mail", s.SmtpPort, s.SmtpSecurity, s.SmtpUser, smtpPassword_, smtp_));
    layout->addWidget(
        serverRows("News", s.NewsPort, s.NewsSecurity, s.NewsUser, newsPassword_, news_));
    smtp_.allowCertificate->setChecked(allowedCertificate(s, MailKind::Email).has_value());
    news_.allowCertificate->setChecked(allowedCertificate(s, MailKind::News).has_value());
    // A certificate is allowed for one host: another host has to be allowed afresh.
    for (auto [host, server] : {std::pair{mailHost, &smtp_}, std::pair{newsHost, &news_}}) {
        connect(host, &QLineEdit::textEdited, this, [server] {
            server->allowCertificate->setChecked(false);
            server->fingerprint.clear();
        });
    }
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

QWidget* SetupEmailTab::serverRows(const QString& prefix, int& port, std::string& security,
                                   std::string& user, QLineEdit*& password, Server& server) {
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
    server.security->setCurrentIndex(index >= 0 ? index : (news ? 0 : 1));
    security = server.security->currentData().toString().toStdString();
    form->addRow(prefix + " Security", server.security);
    // Broken by hand and held at its two lines' height: a note that appears after the window
    // is laid out is otherwise squeezed to one line inside the tabs.
    server.clearText = new QLabel(
        "With security \"None\" the login's password goes over the network in clear text:\n"
        "anyone on the way can read it.",
        group);
    server.clearText->setObjectName(prefix + "ClearTextWarning");
    server.clearText->setMinimumHeight(server.clearText->sizeHint().height());
    form->addRow(server.clearText);
    QLineEdit* login = textField(user, 255, group);
    form->addRow(prefix + " Login Name", login);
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
        "server): its fingerprint is shown when ticked, and only that certificate is accepted "
        "from this host.");
    form->addRow(server.allowCertificate);
    connect(server.allowCertificate, &QCheckBox::clicked, this, [this, &server](bool ticked) {
        if (ticked) allowCertificate(server);
        if (!ticked) server.fingerprint.clear();
    });
    const auto follow = [&server, &security, &user] {
        security = server.security->currentData().toString().toStdString();
        server.allowCertificate->setEnabled(security != "None");
        showClearTextNote(server, user);
    };
    connect(server.security, &QComboBox::currentIndexChanged, this, follow);
    connect(login, &QLineEdit::textChanged, this, follow);
    follow();
    return group;
}

void SetupEmailTab::showClearTextNote(Server& server, const std::string& user) {
    const bool none = server.security->currentData().toString() == "None";
    server.clearText->setVisible(none && !trimmed(user).empty());
}

void SetupEmailTab::allowCertificate(Server& server) {
    const MailKind kind = server.news ? MailKind::News : MailKind::Email;
    const std::string host = trimmed(server.news ? settings_.NHost : settings_.Host);
    std::string why;
    const std::optional<std::string> fingerprint = serverCertificate(settings_, kind, why);
    if (!fingerprint) {
        server.allowCertificate->setChecked(false);
        prompter_.message("Server Certificate",
                          "The certificate of " + host + " could not be fetched.\n\n" + why,
                          BoxIcon::Exclamation);
        return;
    }
    const int answer =
        prompter_.ask({"Server Certificate",
                       "The certificate of " + host + ":\n\nSHA-256:  " + *fingerprint +
                           "\n\nAllow exactly this certificate for " + host +
                           "? Only a certificate with this fingerprint will be accepted from it.",
                       BoxIcon::Question, kButtonYes | kButtonNo, kButtonNo});
    if (answer == kButtonYes) {
        server.fingerprint = *fingerprint;
    } else {
        server.allowCertificate->setChecked(false);
        server.fingerprint.clear();
    }
}

void SetupEmailTab::commit() {
    Settings& s = settings_;
    s.SmtpAllowCertificate = smtp_.allowCertificate->isChecked() ? trimmed(s.Host) : std::string();
    s.SmtpCertificateSha256 =
        smtp_.allowCertificate->isChecked() ? smtp_.fingerprint : std::string();
    s.NewsAllowCertificate = news_.allowCertificate->isChecked() ? trimmed(s.NHost) : std::string();
    s.NewsCertificateSha256 =
        news_.allowCertificate->isChecked() ? news_.fingerprint : std::string();
    if (!secretsAvailable_) return;
    auto keep = [this](QLineEdit* field, bool news, const std::string& host,
                       const std::string& user) {
        if (field->text().isEmpty() || trimmed(user).empty()) return;
        secrets_->write(mailSecretKey(news, trimmed(host), trimmed(user)),
                        field->text().toStdString());
        field->clear();
    };
    keep(smtpPassword_, false, s.Host, s.SmtpUser);
    keep(newsPassword_, true, s.NHost, s.NewsUser);
}

}  // namespace qv
