// Passwords of mail logins in the desktop's real secret store: gnome-keyring's Secret Service
// on the test desktop's session bus, reached through QtKeychain. Setup keeps an entered
// password there and nowhere else; a send takes it from there; nothing shows it again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QThread>

#include "core/mail_secret_key.h"
#include "loopback_servers.h"
#include "messaging/mail_login.h"
#include "messaging/mail_sender.h"
#include "platform/keychain/keychain_secret_store.h"
#include "recording_log.h"
#include "scripted_prompter.h"
#include "shell/store_settings_storage.h"
#include "shell/ui/setup_email_tab.h"
#include "shell/ui/setup_window.h"
#include "store/table.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace qv::test {
namespace {

// Every file under the folder that holds the text as plain bytes.
std::vector<std::string> filesHolding(const std::string& folder, const QByteArray& text) {
    std::vector<std::string> out;
    // Hidden files have to be asked for, or the iterator passes over names that begin with a dot.
    // Subfolders are included because the keyring makes its own.
    QDirIterator it(QString::fromStdString(folder), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text)) {
            out.push_back(f.fileName().toStdString());
        }
    }
    return out;
}

class MailSecrets : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QV_TEST_DESKTOP"))
            GTEST_SKIP() << "needs the test desktop";
        // A keyring of its own, unlocked at start, in this test's folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_DATA_HOME", QString::fromStdString(keyringHome.path()));
        keyring.setProcessEnvironment(env);
        // --replace: a keyring the bus started earlier for another test (a program that read
        // its mail passwords) would otherwise keep the name and ask for a new keyring's password.
        keyring.start("gnome-keyring-daemon",
                      {"--foreground", "--replace", "--unlock", "--components=secrets"});
        ASSERT_TRUE(keyring.waitForStarted(10000)) << "gnome-keyring-daemon is not installed";
        keyring.write("keyring-unlock");
        keyring.waitForBytesWritten(5000);
        keyring.closeWriteChannel();
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        const auto ours = [&] {
            return bus->servicePid("org.freedesktop.secrets").value() ==
                   static_cast<uint>(keyring.processId());
        };
        ASSERT_TRUE(waitFor(ours, std::chrono::seconds(20), std::chrono::milliseconds(100)))
            << keyring.readAll().toStdString() << " state " << keyring.state();
        ASSERT_EQ(store.open(dataFolder.file("QV97"), StoreFileKind::Main), StoreCode::Ok);
        files.settingsIni = dataFolder.file("qv98.INI");
        files.systemIni = dataFolder.file("quillvane.ini");
        ReadAllSettings(settings, storage, files, std::string("alice"));
    }
    void TearDown() override {
        if (keyring.state() != QProcess::NotRunning) {
            keyring.terminate();
            keyring.waitForFinished(5000);
        }
    }

    TempFolder keyringHome;
    TempFolder dataFolder;
    QProcess keyring;
    Store store;
    ScriptedPrompter prompter;
    StoreSettingsStorage storage{store, prompter};
    SettingsFiles files;
    Settings settings;
    KeychainSecretStore secrets{"QuillvaneTest"};
};

TEST_F(MailSecrets, SetupKeepsThePasswordOnlyInTheSecretStoreAndASendUsesIt) {
    ASSERT_TRUE(secrets.available());
    const std::string password = "Pl41n-T3xt-Never";
    {
        SetupWindow w(settings, storage, files, prompter, nullptr, nullptr, &secrets);
        EXPECT_EQ(w.findChild<QLabel*>("NoSecretStore"), nullptr);
        // The password goes into the field only. The lines below set host and user directly in the
        // settings, and this has to happen before accept, since the secret is filed under both.
        w.findChild<QLineEdit*>("MailPassword")->setText(QString::fromStdString(password));
        settings.Host = "127.0.0.1";
        settings.Sender = "me@sender.example";
        settings.SmtpUser = "mailuser";
        settings.SmtpSecurity = "None";
        // The permission is not stored as yes or no but as the host's name, as the reread settings
        // show.
        w.findChild<QCheckBox*>("MailAllowCertificate")->setChecked(true);
        w.accept();
    }
    EXPECT_EQ(secrets.read(mailSecretKey(false, "127.0.0.1", "mailuser")), password);
    {
        // The connection settings are stored beside the Part's; the permission is bound to
        // the host it was given for.
        Settings reread;
        // A fresh Settings object is filled from storage, so these values were really saved and
        // are not left over in memory.
        ReadAllSettings(reread, storage, files, std::string("alice"));
        EXPECT_EQ(reread.SmtpUser, "mailuser");
        // The test has not set a port up to here; 587 is what the settings give without an entry.
        EXPECT_EQ(reread.SmtpPort, 587);
        EXPECT_EQ(reread.SmtpSecurity, "None");
        EXPECT_EQ(reread.NewsSecurity, "None");
        EXPECT_EQ(reread.SmtpAllowCertificate, "127.0.0.1");
        EXPECT_EQ(reread.NewsAllowCertificate, "");
    }
    // The same user on another host gets nothing, because the host is part of the key.
    EXPECT_FALSE(secrets.read(mailSecretKey(false, "other.host", "mailuser")));
    // Not in the store, the settings files, the keyring files or anywhere else here.
    store.close();
    // The search runs between close and reopen, when the store's files are at rest. It looks for
    // the plain bytes, so the keyring's own encrypted copy does not count.
    EXPECT_TRUE(filesHolding(dataFolder.path(), QByteArray::fromStdString(password)).empty());
    EXPECT_TRUE(filesHolding(keyringHome.path(), QByteArray::fromStdString(password)).empty());
    ASSERT_EQ(store.open(dataFolder.file("QV97"), StoreFileKind::Main), StoreCode::Ok);
    {
        // Reopened, the field does not show it.
        SetupWindow w(settings, storage, files, prompter, nullptr, nullptr, &secrets);
        // The secret store holds the password at this point, yet the field stays empty; what is
        // typed there is masked.
        EXPECT_TRUE(w.findChild<QLineEdit*>("MailPassword")->text().isEmpty());
        EXPECT_EQ(w.findChild<QLineEdit*>("MailPassword")->echoMode(), QLineEdit::Password);
        w.reject();
    }

    // The server demands this login, so the mail is received only if the password taken from the
    // keyring is the right one.
    LoopbackServer server(
        "smtp_server.py", dataFolder.file("smtp"),
        {"--mode", "plain", "--login", "mailuser:" + QString::fromStdString(password)});
    ASSERT_TRUE(server.started()) << server.errors();
    settings.SmtpPort = server.port();
    Table<MessagesRecord> messages(store);
    ASSERT_EQ(messages.open(), StoreCode::Ok);
    MessagesRecord m;
    m.EmailID = 1;
    m.MailType = "Email";
    m.EmailTo = "dest@example.org";
    m.Subject = "Login from the keyring";
    ASSERT_EQ(messages.add(m), StoreCode::Ok);
    ManualClock clock{1000, 1};
    ValueList values{clock};
    NoLog log;
    MailSenderParts parts{store, settings, values, clock, prompter, log};
    bool asked = false;
    // The source tries the secret store first and calls this question only when it has no
    // password. The question notes that it was called and gives no answer, so a send that relied
    // on it would have no password.
    parts.password = mailPasswordSource(&secrets, [&asked](const std::string&) {
        asked = true;
        return std::optional<std::string>();
    });
    parts.transcriptFolder = dataFolder.path();
    // The message is named by its EmailID, and zero means that it was sent.
    EXPECT_EQ(SendMailMessage(parts, 1, false, true), 0);
    EXPECT_FALSE(asked);
    EXPECT_EQ(server.received().size(), 1u);

    // Removing the password must really empty the entry; a later read finds nothing.
    EXPECT_TRUE(secrets.remove(mailSecretKey(false, "127.0.0.1", "mailuser")));
    EXPECT_FALSE(secrets.read(mailSecretKey(false, "127.0.0.1", "mailuser")));
}

// A desktop without a secret service: Setup says so and keeps no password.
class NoSecretService final : public SecretStore {
  public:
    // Setup goes by this answer: it shows the notice and disables both password fields.
    bool available() override { return false; }
    std::optional<std::string> read(const std::string&) override { return std::nullopt; }
    // Attempts are counted even though they fail, so the test can tell a Setup that did not try
    // from one whose write was refused.
    bool write(const std::string&, const std::string&) override {
        ++writes;
        return false;
    }
    bool remove(const std::string&) override { return true; }
    int writes = 0;
};

TEST_F(MailSecrets, WithoutASecretStoreSetupSaysSoAndALoginAsks) {
    NoSecretService none;
    SetupWindow w(settings, storage, files, prompter, nullptr, nullptr, &none);
    EXPECT_NE(w.findChild<QLabel*>("NoSecretStore"), nullptr);
    EXPECT_FALSE(w.findChild<QLineEdit*>("MailPassword")->isEnabled());
    EXPECT_FALSE(w.findChild<QLineEdit*>("NewsPassword")->isEnabled());
    // The other settings can still be accepted; only the password must not be offered to the
    // store, so the count stays at zero.
    w.accept();
    EXPECT_EQ(none.writes, 0);
    std::string asked;
    // The store has nothing to give, so the source asks. The prompt is kept to check that it names
    // the user and the host, and the typed answer is returned unchanged.
    auto source = mailPasswordSource(&none, [&asked](const std::string& prompt) {
        asked = prompt;
        return std::optional<std::string>("typed");
    });
    EXPECT_EQ(source(MailKind::News, "news.example", "reader"), "typed");
    EXPECT_EQ(asked, "Password for reader on news.example:");
}

}  // namespace
}  // namespace qv::test

int main(int argc, char** argv) {
    // The Setup window is made of widgets, so the full application object is needed before the
    // tests run.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
