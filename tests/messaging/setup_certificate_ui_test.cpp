// Setup's Email tab over real servers on loopback: ticking "Allow this server's certificate"
// fetches the certificate the server shows and asks with its fingerprint; only what the user
// accepted is kept, bound to the host. With security "None" and a login the tab warns that the
// password goes in clear text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSslCertificate>

#include "loopback_servers.h"
#include "messaging/mail_certificate.h"
#include "scripted_prompter.h"
#include "shell/ui/setup_email_tab.h"
#include "temp_folder.h"

namespace qv::test {
namespace {

// Works out the expected fingerprint from the certificate file itself, independently of any
// connection. The digest is raw bytes that may include zeros, so its length is passed along. A
// file without a readable certificate gives an empty string.
std::string fingerprintOf(const TestCertificate& certificate) {
    const QList<QSslCertificate> read =
        QSslCertificate::fromPath(QString::fromStdString(certificate.cert));
    if (read.isEmpty()) return {};
    const QByteArray digest = read.front().digest(QCryptographicHash::Sha256);
    return fingerprintOfDigest(std::string_view(digest.constData(), digest.size()));
}

class SetupCertificate : public ::testing::Test {
  protected:
    // Both hosts are the same address, so what sets the mail and news permissions apart in these
    // tests is their own settings and not the host name.
    void SetUp() override {
        certificate = makeTestCertificate(folder.file("tls"));
        ASSERT_FALSE(certificate.cert.empty());
        settings.Host = "127.0.0.1";
        settings.NHost = "127.0.0.1";
    }
    // The prefix is "Mail" or "News", so "Mail" finds the check box named "MailAllowCertificate".
    QCheckBox* box(SetupEmailTab& tab, const char* prefix) {
        return tab.findChild<QCheckBox*>(QString(prefix) + "AllowCertificate");
    }
    // Both servers get the same certificate and key, so one expected fingerprint serves for mail
    // and news.
    QStringList tlsArgs() const {
        return {"--cert", QString::fromStdString(certificate.cert), "--key",
                QString::fromStdString(certificate.key)};
    }

    TempFolder folder;
    TestCertificate certificate;
    Settings settings;
    ScriptedPrompter prompter;
};

// Mail is refused and news accepted in one tab, which shows that the two answers are kept apart.
// The mail server is reached with STARTTLS and the news server with TLS, so the certificate is
// fetched both ways.
TEST_F(SetupCertificate, TickingShowsTheServersFingerprintAndKeepsItOnlyWhenAccepted) {
    LoopbackServer mail("smtp_server.py", folder.file("smtp"),
                        QStringList{"--mode", "starttls"} + tlsArgs());
    LoopbackServer news("nntp_server.py", folder.file("news"), QStringList{"--tls"} + tlsArgs());
    ASSERT_TRUE(mail.started()) << mail.errors();
    ASSERT_TRUE(news.started()) << news.errors();
    settings.SmtpPort = mail.port();
    settings.SmtpSecurity = "STARTTLS";
    settings.NewsPort = news.port();
    settings.NewsSecurity = "TLS";
    const std::string fingerprint = fingerprintOf(certificate);
    const std::string question = "The certificate of 127.0.0.1:\n\nSHA-256:  " + fingerprint +
                                 "\n\nAllow exactly this certificate for 127.0.0.1? Only a "
                                 "certificate with this fingerprint will be accepted from it.";
    {
        SetupEmailTab tab(settings, nullptr, prompter, nullptr);
        prompter.expect(kButtonNo, "Server Certificate");
        box(tab, "Mail")->click();
        ASSERT_EQ(prompter.boxes().size(), 1u);
        EXPECT_EQ(prompter.boxes()[0].text, question);
        // With No as the default button, pressing Enter without reading does not grant the
        // permission.
        EXPECT_EQ(prompter.boxes()[0].defaultButton, kButtonNo);
        EXPECT_FALSE(box(tab, "Mail")->isChecked()) << "refused: not ticked";
        prompter.expect(kButtonYes, "Server Certificate");
        box(tab, "News")->click();
        EXPECT_TRUE(box(tab, "News")->isChecked());
        tab.commit();
    }
    EXPECT_EQ(settings.SmtpAllowCertificate, "");
    EXPECT_EQ(settings.SmtpCertificateSha256, "");
    EXPECT_EQ(settings.NewsAllowCertificate, "127.0.0.1");
    EXPECT_EQ(settings.NewsCertificateSha256, fingerprint);
    {
        // Opened again the box is ticked; changing the host takes the permission away.
        SetupEmailTab tab(settings, nullptr, prompter, nullptr);
        // The tick comes from the stored settings without a new question: no answer is scripted
        // for it.
        EXPECT_TRUE(box(tab, "News")->isChecked());
        prompter.expect(kButtonYes, "Server Certificate");
        box(tab, "Mail")->click();
        EXPECT_TRUE(box(tab, "Mail")->isChecked());
        auto* host = tab.findChild<QLineEdit*>("MailHost");
        ASSERT_NE(host, nullptr);
        host->setText("mail.elsewhere.example");
        // QLineEdit sends textEdited only for typing by the user, not for setText, so the test
        // sends it itself. Without it the tab would not see the change as an edit.
        emit host->textEdited(host->text());
        EXPECT_FALSE(box(tab, "Mail")->isChecked());
        tab.commit();
    }
    EXPECT_EQ(settings.Host, "mail.elsewhere.example");
    EXPECT_EQ(settings.SmtpAllowCertificate, "");
    EXPECT_EQ(settings.SmtpCertificateSha256, "");
    EXPECT_EQ(settings.NewsCertificateSha256, fingerprint);
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(SetupCertificate, AServerThatCannotBeReachedLeavesTheBoxUnticked) {
    // The listener is a temporary that is destroyed at the end of this statement; only its port
    // number stays.
    settings.SmtpPort = SilentListener().port();  // closed again: refused
    settings.SmtpSecurity = "TLS";
    SetupEmailTab tab(settings, nullptr, prompter, nullptr);
    prompter.expect(kButtonOk, "Server Certificate");
    box(tab, "Mail")->click();
    EXPECT_FALSE(box(tab, "Mail")->isChecked());
    ASSERT_EQ(prompter.boxes().size(), 1u);
    // A find result of 0 means that the text begins with this sentence; whatever follows it is
    // left open.
    EXPECT_EQ(prompter.boxes()[0].text.find("The certificate of 127.0.0.1 could not be fetched."),
              0u)
        << prompter.boxes()[0].text;
}

TEST_F(SetupCertificate, SecurityNoneWithALoginWarnsThatThePasswordGoesInClear) {
    settings.SmtpSecurity = "None";
    settings.SmtpUser = "mailuser";
    settings.NewsSecurity = "TLS";
    settings.NewsUser = "reader";
    SetupEmailTab tab(settings, nullptr, prompter, nullptr);
    auto* mailNote = tab.findChild<QLabel*>("MailClearTextWarning");
    auto* newsNote = tab.findChild<QLabel*>("NewsClearTextWarning");
    ASSERT_NE(mailNote, nullptr);
    ASSERT_NE(newsNote, nullptr);
    // The tab is never shown, so isVisible() would be false for every label. isHidden() tells
    // whether the label itself was hidden.
    EXPECT_FALSE(mailNote->isHidden());
    EXPECT_NE(mailNote->text().indexOf("clear text"), -1);
    EXPECT_TRUE(newsNote->isHidden()) << "TLS";
    EXPECT_FALSE(box(tab, "Mail")->isEnabled()) << "no certificate without TLS";
    tab.findChild<QComboBox*>("NewsSecurity")->setCurrentIndex(0);  // None
    EXPECT_FALSE(newsNote->isHidden());
    tab.findChild<QComboBox*>("MailSecurity")->setCurrentIndex(1);  // STARTTLS
    EXPECT_TRUE(mailNote->isHidden());
    EXPECT_TRUE(box(tab, "Mail")->isEnabled());
    // There was no commit() here: choosing an entry in the security list writes the setting at
    // once.
    EXPECT_EQ(settings.SmtpSecurity, "STARTTLS");
}

}  // namespace
}  // namespace qv::test

// QApplication comes first because the tab and its fields are widgets.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
