// Sending stored messages through real servers on loopback: aiosmtpd (plain, STARTTLS with a
// login, TLS from the start) and the NNTP responder; the server's side of every exchange is
// read back (envelope, headers, body, attachment).
#include "messaging/mail_sender.h"
#include "file_text.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QSslCertificate>
#include <QTimer>
#include <fstream>

#include "core/date_time.h"
#include "loopback_servers.h"
#include "messaging/mail_certificate.h"
#include "messaging/mail_message.h"
#include "messaging/mail_result.h"
#include "messaging/mail_transcript.h"
#include "recording_log.h"
#include "scripted_prompter.h"
#include "store/table.h"
#include "temp_folder.h"

namespace qv::test {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;

// The fingerprint of a PEM certificate as the user is shown it.
std::string fingerprintOf(const TestCertificate& certificate) {
    // QSslCertificate::fromPath gives an empty list for a file it cannot read, and the result is
    // then an empty string. Two unreadable certificates would therefore compare equal, which is
    // why the test with two certificates first asserts that their fingerprints differ.
    const QList<QSslCertificate> read =
        QSslCertificate::fromPath(QString::fromStdString(certificate.cert));
    if (read.isEmpty()) return {};
    const QByteArray digest = read.front().digest(QCryptographicHash::Sha256);
    return fingerprintOfDigest(std::string_view(digest.constData(), digest.size()));
}

// Gives each test its own folder, store, settings, clock, prompter and log, wired together in
// `parts`. A test adjusts `settings` and `parts`, starts a server through smtp() or nntp(), stores
// a message with addMessage() and passes its id to SendMailMessage. GoogleTest builds a new
// fixture per test, so ids, pins and flashes do not carry over.
class MailSender : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on with a
        // store that did not open.
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        settings.Host = "127.0.0.1";
        settings.Sender = "me@sender.example";
        settings.SenderName = "Quill Sender";
        settings.SmtpSecurity = "None";
        settings.NSender = "poster@sender.example";
        settings.NSenderName = "News Poster";
        settings.NOrg = "Loopback Org";
        settings.NewsSecurity = "None";
        parts.statusFlash = [this](const std::string& text) { flashes.push_back(text); };
        // The lambda reads the member at the time of the call, so a test can change or reset
        // `password` between two sends and the next one sees the new value.
        parts.password = [this](MailKind, const std::string&, const std::string&) {
            return password;
        };
        parts.timeoutSeconds = 10;
        // The sender writes inmail.log for mail and inserver.log for news into this folder, and
        // the tests read them back from there.
        parts.transcriptFolder = folder.path();
    }

    // Starts the mail server and points the settings at its port, but leaves SmtpSecurity alone: a
    // test using "starttls" or "smtps" has to set the matching value itself. The caller also has
    // to keep the returned pointer for as long as it sends, and to assert started() before the
    // first send.
    std::unique_ptr<LoopbackServer> smtp(const std::string& mode = "plain",
                                         const std::string& login = {}) {
        QStringList args{"--mode", QString::fromStdString(mode)};
        if (mode != "plain") {
            // Kept in the fixture so that the test can allow this certificate by fingerprint or
            // trust it through caFile. It is filled in here, so `certificate` must be read after
            // this call.
            certificate = makeTestCertificate(folder.file("tls"));
            args << "--cert" << QString::fromStdString(certificate.cert) << "--key"
                 << QString::fromStdString(certificate.key);
        }
        if (!login.empty()) args << "--login" << QString::fromStdString(login);
        auto server = std::make_unique<LoopbackServer>("smtp_server.py", folder.file("smtp"), args);
        settings.SmtpPort = server->port();
        return server;
    }

    // The news counterpart of smtp(): it sets NHost and NewsPort but not NewsSecurity. SetUp
    // leaves NHost alone, so a test that does not call this or set the host itself has news not
    // set up.
    std::unique_ptr<LoopbackServer> nntp(const std::string& login = {}, bool tls = false) {
        QStringList args;
        if (!login.empty()) args << "--login" << QString::fromStdString(login);
        if (tls) {
            certificate = makeTestCertificate(folder.file("tls"));
            args << "--tls"
                 << "--cert" << QString::fromStdString(certificate.cert) << "--key"
                 << QString::fromStdString(certificate.key);
        }
        auto server = std::make_unique<LoopbackServer>("nntp_server.py", folder.file("news"), args);
        settings.NHost = "127.0.0.1";
        settings.NewsPort = server->port();
        return server;
    }

    // Takes the record by value, so the caller's copy does not receive the id; only the return
    // value tells it. Ids count up from 1 within a test. The checks are EXPECT because ASSERT
    // needs a function returning void.
    std::int32_t addMessage(MessagesRecord m) {
        Table<MessagesRecord> messages(store);
        EXPECT_EQ(messages.open(), StoreCode::Ok);
        m.EmailID = ++lastId;
        // An empty type becomes e-mail, so only the news and mass mailing tests have to name
        // theirs.
        if (m.MailType.empty()) m.MailType = "Email";
        EXPECT_EQ(messages.add(m), StoreCode::Ok);
        return m.EmailID;
    }

    Date lastDateSent(std::int32_t id) {
        Table<MessagesRecord> messages(store);
        EXPECT_EQ(messages.open(), StoreCode::Ok);
        // -1 marks a record that could not be read, which keeps it apart from 0, the value of a
        // message that has not been sent.
        if (messages.get(MessagesKey::KeyEmailID, {std::int64_t{id}}) != StoreCode::Ok) return -1;
        return messages.record().LastDateSent;
    }

    void addContact(std::int32_t id, std::string first, std::string last, std::string email,
                    std::string category) {
        Table<ContactRecord> contacts(store);
        ASSERT_EQ(contacts.open(), StoreCode::Ok);
        ContactRecord c;
        c.ClientID = id;
        c.FirstName = std::move(first);
        c.LastName = std::move(last);
        c.Email = std::move(email);
        c.ContactCategory = std::move(category);
        ASSERT_EQ(contacts.add(c), StoreCode::Ok);
    }

    // Declaration order matters from here on: `values` is built from `clock`, and `parts` from six
    // of the members above it, so `parts` has to stay last. Destruction runs the other way, so the
    // store goes before the folder that holds its file.
    TempFolder folder;
    Store store;
    Settings settings;
    // A fixed day makes the translated texts predictable: [DATE] becomes 20261214, and
    // lastDateSent() can be compared with clock.today().
    ManualClock clock{dateFromYmd(2026, 12, 14), 3600000};
    ValueList values{clock};
    ScriptedPrompter prompter;
    RecordingLog log;
    std::vector<std::string> flashes;
    // No value stands for a password question that was cancelled, which differs from an empty
    // password.
    std::optional<std::string> password;
    TestCertificate certificate;
    std::int32_t lastId = 0;
    MailSenderParts parts{store, settings, values, clock, prompter, log};
};

TEST_F(MailSender, SingleEmailArrivesWithEnvelopeHeadersUtf8BodyAndAttachment) {
    auto server = smtp();
    ASSERT_TRUE(server->started()) << server->errors();
    const std::string attachment = folder.file("report.pdf");
    {
        // The block closes the stream, and so flushes the file, before the message is sent.
        std::ofstream out(attachment, std::ios::binary);
        // The length 3 is needed because the first byte is zero: built from the literal alone, the
        // string would end there and be empty.
        out << "%PDF-1.4\n" << std::string("\x00\x01\xff", 3) << "binary";
    }
    MessagesRecord m;
    m.EmailTo = "dest@example.org";
    m.EmailToName = "Zoë Dest";
    m.CC = "c1@example.org; c2@example.org";
    m.BCC = "hidden@example.org";
    m.Subject = "Grüße for [DATE]";
    // Three cases in one body: text outside ASCII, a bracketed name without a value, which stays
    // as written, and a line starting with a dot, which SMTP would take for the end of the message
    // if it stood alone unescaped.
    m.Message = "Hello Zoë,\nline two [NOVALUE]\n.dot line\n";
    m.Attachment = attachment;
    const std::int32_t id = addMessage(m);

    ASSERT_EQ(SendMailMessage(parts, id, false, true), 0);

    const auto got = server->received();
    ASSERT_EQ(got.size(), 1u);
    const QJsonObject& mail = got[0];
    EXPECT_EQ(mail["mail_from"].toString(), "me@sender.example");
    // The envelope holds To, Cc and Bcc in that order. The blind recipient appears here but has no
    // header in the message, as the check for "Bcc" below shows.
    EXPECT_EQ(recipientsOf(mail),
              (std::vector<std::string>{"dest@example.org", "c1@example.org", "c2@example.org",
                                        "hidden@example.org"}));
    EXPECT_EQ(headerOf(mail, "Subject"), "Grüße for 20261214");
    EXPECT_EQ(headerOf(mail, "To"), "Zoë Dest <dest@example.org>");
    // The stored field separates the copies with a semicolon; the header is written with a comma,
    // the separator that mail headers use.
    EXPECT_EQ(headerOf(mail, "Cc"), "c1@example.org, c2@example.org");
    EXPECT_EQ(headerOf(mail, "From"), "Quill Sender <me@sender.example>");
    EXPECT_FALSE(hasHeader(mail, "Bcc"));
    EXPECT_TRUE(hasHeader(mail, "Date"));
    EXPECT_NE(headerOf(mail, "Message-ID").find("@sender.example>"), std::string::npos);
    EXPECT_EQ(headerOf(mail, "X-Mailer"), "Quillvane 98");
    // Line ends arrive as CRLF. The last one is absent because in a multipart message the line
    // break before a boundary belongs to the boundary; the body without an attachment in the
    // STARTTLS test does end with CRLF.
    EXPECT_EQ(mail["body"].toString().toStdString(),
              "Hello Zoë,\r\nline two [NOVALUE]\r\n.dot line");
    EXPECT_EQ(mail["body_encoding"].toString(), "quoted-printable");
    const QJsonArray attachments = mail["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0]["filename"].toString(), "report.pdf");
    EXPECT_EQ(attachments[0]["content_type"].toString(), "application/pdf");
    // The 18 bytes are 9 for the first line with its newline, 3 binary ones and 6 for "binary".
    // The literal is split after \xff because the following b is a hexadecimal digit and would be
    // read as part of the escape.
    EXPECT_EQ(QByteArray::fromBase64(attachments[0]["data"].toString().toLatin1()),
              QByteArray("%PDF-1.4\n\x00\x01\xff"
                         "binary",
                         18));

    EXPECT_EQ(log.lines, (Lines{{"Email", "Sent dest@example.org"}}));
    EXPECT_EQ(lastDateSent(id), clock.today());
    // At least four: "0%" from the translation, the empty text that clears it, the sending text
    // and the empty text that clears that. More percentages may come between, so the last three
    // are counted from the end.
    ASSERT_GE(flashes.size(), 4u);
    EXPECT_EQ(flashes.front(), "0%") << "the body translation shows its progress";
    EXPECT_EQ(flashes[flashes.size() - 3], "") << "and clears it";
    EXPECT_EQ(flashes[flashes.size() - 2], "Sending Email...");
    EXPECT_EQ(flashes.back(), "");
    const std::string transcript = readFile(folder.file("inmail.log"));
    EXPECT_NE(transcript.find("> MAIL FROM:<me@sender.example>"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("< 250"), std::string::npos);
}

TEST_F(MailSender, NotApplicableToGoesToTheCopyOnlyAndHeaderValuesCannotAddHeaders) {
    auto server = smtp();
    ASSERT_TRUE(server->started()) << server->errors();
    MessagesRecord m;
    // "n/a" in any case means that there is no direct recipient: it enters neither the envelope
    // nor the To header, and the message goes to the copy alone.
    m.EmailTo = "n/a";
    m.CC = "copy@example.org";
    // A line break inside a value would start a new header. It is removed without a space in its
    // place, so the rest stays part of the subject as "HelloBcc: ..." and adds no recipient to the
    // envelope.
    m.Subject = "Hello\r\nBcc: victim@example.org";
    m.Message = "Body";
    settings.SenderName = "Evil\nX-Injected: yes";
    const std::int32_t id = addMessage(m);
    ASSERT_EQ(SendMailMessage(parts, id, false, true), 0);
    const auto got = server->received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(recipientsOf(got[0]), (std::vector<std::string>{"copy@example.org"}));
    EXPECT_EQ(headerOf(got[0], "Subject"), "HelloBcc: victim@example.org");
    EXPECT_FALSE(hasHeader(got[0], "X-Injected"));
    EXPECT_FALSE(hasHeader(got[0], "Bcc"));
    EXPECT_EQ(headerOf(got[0], "To"), "undisclosed-recipients:;");
    // The log names the stored To field, not the address that received the message.
    EXPECT_EQ(log.lines, (Lines{{"Email", "Sent n/a"}}));
}

TEST_F(MailSender, SupportAddressIsRewrittenOnlyWhenBothSettingsAreSet) {
    auto server = smtp();
    ASSERT_TRUE(server->started()) << server->errors();
    MessagesRecord m;
    // The capitals differ from the setting used below, so the second send also shows that the
    // comparison ignores case. The first send shows that an address that is not rewritten keeps
    // its capitals.
    m.EmailTo = "Old-Support@Example.org";
    m.Subject = "Help";
    const std::int32_t id = addMessage(m);
    ASSERT_EQ(SendMailMessage(parts, id, false, true), 0);
    // The same stored message is sent again, so the settings are the sole difference between the
    // two envelopes.
    settings.SupportAddressLegacy = "old-support@example.org";
    settings.SupportAddressCurrent = "support@example.net";
    ASSERT_EQ(SendMailMessage(parts, id, false, true), 0);
    const auto got = server->received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(recipientsOf(got[0]), (std::vector<std::string>{"Old-Support@Example.org"}));
    EXPECT_EQ(recipientsOf(got[1]), (std::vector<std::string>{"support@example.net"}));
}

TEST_F(MailSender, MassMailingSendsOneMessageToEveryContactOfTheCategoryAsBlindRecipients) {
    auto server = smtp();
    ASSERT_TRUE(server->started()) << server->errors();
    addContact(1, "Ann", "Alpha", "ann@example.org", "Club");
    addContact(2, "Bob", "Beta", "bob@example.org", "Club");
    // The category is in lower case here and still matches "Club", so this contact is among the
    // three recipients while the one in "Other" is not.
    addContact(3, "Cy", "Gamma", "cy@example.org", "club");
    addContact(4, "Dee", "Delta", "dee@example.org", "Other");
    MessagesRecord m;
    m.MailType = "Mass Mailing";
    m.EmailTo = "list@sender.example";
    m.EmailToGroup = "Club";
    // A mass mailing ignores the copy field: this address is absent from the recipients expected
    // below.
    m.CC = "never@example.org";
    m.Subject = "News for members";
    m.Message = "Dear member";
    const std::int32_t id = addMessage(m);

    // Built directly to look at a field that the server cannot show: a mass mailing names no
    // transcript log, whereas single messages write inmail.log.
    const MailRequest request = massMailingRequest(m, settings, values, {});
    EXPECT_TRUE(request.transcriptLog.empty());
    ASSERT_EQ(SendMailMessage(parts, id, false, true), 0);

    const auto got = server->received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(recipientsOf(got[0]),
              (std::vector<std::string>{"ann@example.org", "bob@example.org", "cy@example.org"}));
    EXPECT_EQ(headerOf(got[0], "To"), "list@sender.example");
    // Searches the whole raw message, so an address leaking into any header or the body would be
    // found, not just one in To or Cc.
    EXPECT_EQ(got[0]["raw"].toString().indexOf("ann@example.org"), -1)
        << "no contact's address is shown to the others";
    EXPECT_EQ(log.lines, (Lines{{"Mass Mailing", "Sent list@sender.example"}}));
    EXPECT_EQ(lastDateSent(id), clock.today());
}

TEST_F(MailSender, StartTlsWithLoginVerifiesTheCertificateAndKeepsThePasswordOutOfTheTranscript) {
    auto server = smtp("starttls", "mailuser:s3cret-pass");
    ASSERT_TRUE(server->started()) << server->errors();
    settings.SmtpSecurity = "STARTTLS";
    settings.SmtpUser = "mailuser";
    password = "s3cret-pass";
    MessagesRecord m;
    m.EmailTo = "dest@example.org";
    m.Subject = "Over TLS";
    m.Message = "Secret body";
    const std::int32_t id = addMessage(m);

    // A self-signed certificate is refused, and says why...
    std::string why;
    // Code 6 is the general "Failed to connect" that is also logged; the reason and the
    // fingerprint reach the caller through the last argument.
    EXPECT_EQ(SendMailMessage(parts, id, false, true, nullptr, &why), 6);
    EXPECT_EQ(why, "The server's certificate could not be verified (SHA-256 " +
                       fingerprintOf(certificate) + ").");
    EXPECT_EQ(log.lines, (Lines{{"Mail Error", "Error:  Failed to connect"},
                                {"Mail Error", "Could not send dest@example.org"}}));
    // ...unless the user allowed exactly that certificate for this host...
    settings.SmtpAllowCertificate = "127.0.0.1";
    // The permission has two halves, the host and the fingerprint, and both have to match what the
    // connection meets.
    settings.SmtpCertificateSha256 = fingerprintOf(certificate);
    log.lines.clear();
    EXPECT_EQ(SendMailMessage(parts, id, false, true), 0);
    // ...or it is trusted as an authority.
    settings.SmtpAllowCertificate.clear();
    // The permission is cleared before the authority is set, so the next success can come from the
    // trusted certificate alone.
    settings.SmtpCertificateSha256.clear();
    parts.caFile = certificate.cert;
    EXPECT_EQ(SendMailMessage(parts, id, false, true), 0);
    // Three sends were tried and two arrived, so the refused one delivered nothing.
    ASSERT_EQ(server->received().size(), 2u);
    EXPECT_EQ(server->received()[1]["body"].toString(), "Secret body\r\n");

    const std::string transcript = readFile(folder.file("inmail.log"));
    EXPECT_NE(transcript.find("> STARTTLS"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("> AUTH " + std::string(kCredentialsRemoved)), std::string::npos)
        << transcript;
    EXPECT_EQ(transcript.find("s3cret"), std::string::npos);
    // SMTP logins carry the password in Base64, alone for LOGIN or joined with the user name for
    // PLAIN, so looking for the plain text would not be enough.
    EXPECT_EQ(transcript.find(QByteArray("s3cret-pass").toBase64().toStdString()),
              std::string::npos);
    // The PLAIN form is a zero byte, the user, a zero byte and the password: 1 + 8 + 1 + 11 = 21.
    // Without the length the array would stop at the first zero byte and be empty.
    EXPECT_EQ(transcript.find(QByteArray("\0mailuser\0s3cret-pass", 21).toBase64().toStdString()),
              std::string::npos);

    // A wrong password is the server's refusal.
    password = "wrong";
    parts.timeoutSeconds = 3;
    log.lines.clear();
    // A refused login gives 9, "server error", and not the 8 that a server that stays silent
    // gives.
    EXPECT_EQ(SendMailMessage(parts, id, false, true), 9) << readFile(folder.file("inmail.log"));
    EXPECT_EQ(log.lines, (Lines{{"Mail Error", "Error:  server error"},
                                {"Mail Error", "Could not send dest@example.org"}}));
    // No password given (the ask was cancelled): nothing is sent.
    password.reset();
    log.lines.clear();
    EXPECT_EQ(SendMailMessage(parts, id, false, true), 14);
    EXPECT_EQ(log.lines[0],
              (std::pair<std::string, std::string>{"Mail Error", "Error:  User Cancel"}));
    // Still the two messages from before: neither the wrong password nor the cancelled question
    // led to a delivery.
    EXPECT_EQ(server->received().size(), 2u);
}

TEST_F(MailSender, ImplicitTlsSends) {
    auto server = smtp("smtps");
    ASSERT_TRUE(server->started()) << server->errors();
    settings.SmtpSecurity = "TLS";
    // Has to follow smtp(), which creates the certificate. Being trusted as an authority it needs
    // no allowed fingerprint.
    parts.caFile = certificate.cert;
    MessagesRecord m;
    m.EmailTo = "dest@example.org";
    m.Subject = "Implicit";
    const std::int32_t id = addMessage(m);
    EXPECT_EQ(SendMailMessage(parts, id, false, true), 0);
    EXPECT_EQ(server->received().size(), 1u);
}

TEST_F(MailSender, AServerThatNeverAnswersTimesOutWhileTheEventLoopKeepsRunning) {
    SilentListener silent;
    ASSERT_GT(silent.port(), 0);
    settings.SmtpPort = silent.port();
    parts.timeoutSeconds = 2;
    MessagesRecord m;
    m.EmailTo = "dest@example.org";
    const std::int32_t id = addMessage(m);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // A tick every 100 ms gives about 20 during the timeout of 2 seconds. Asking for 10 leaves
    // room for a slow machine and would still catch a send that blocks the event loop.
    timer.start(100);
    EXPECT_EQ(SendMailMessage(parts, id, false, true), 8);
    EXPECT_GE(ticks, 10) << "the caller's event loop ran during the send";
    EXPECT_EQ(log.lines, (Lines{{"Mail Error", "Error:  Failed to receive"},
                                {"Mail Error", "Could not send dest@example.org"}}));
    // A failed send leaves the date at 0, so the message does not look sent.
    EXPECT_EQ(lastDateSent(id), 0);
}

// A server that accepts and never answers, for mail and news: the wait is shown, its Cancel
// or the sender's own cancel ends the send at once, and a timeout says how long it waited.
TEST_F(MailSender, ACancelEndsTheWaitAtOnceAndATimeoutSaysSo) {
    SilentListener silent;
    ASSERT_GT(silent.port(), 0);
    settings.SmtpPort = silent.port();
    settings.NHost = "127.0.0.1";
    settings.NewsPort = silent.port();
    MessagesRecord mail;
    mail.EmailTo = "dest@example.org";
    MessagesRecord news;
    news.MailType = "News";
    news.EmailTo = "local.test";
    // The initialisers run from left to right, so ids[0] is the mail and ids[1] the news article;
    // the loop below relies on this to know when a box is due.
    const std::int32_t ids[] = {addMessage(mail), addMessage(news)};
    std::vector<std::string> waits;
    std::atomic<bool>* waitCancel = nullptr;
    // Keeps the address of the flag that the sender hands over for this wait, so it is renewed by
    // every send. The returned display is null, so the send has to work without one.
    parts.showWait = [&](const std::string& text, std::atomic<bool>& cancel) {
        waits.push_back(text);
        waitCancel = &cancel;
        return std::unique_ptr<MailWaitDisplay>();
    };
    for (const std::int32_t id : ids) {
        for (const bool fromWait : {true, false}) {
            SCOPED_TRACE(std::to_string(id) + (fromWait ? " wait's Cancel" : " sender's cancel"));
            parts.timeoutSeconds = 40;
            // With no cancel of its own the sender can be stopped just by the wait's flag; in the
            // other round the flag of the wait is left untouched. Each round thus proves one way
            // out.
            parts.cancel = fromWait ? nullptr : std::make_shared<std::atomic<bool>>(false);
            // Fires inside SendMailMessage, which keeps the event loop running. The capture is by
            // reference, so waitCancel is read when the timer fires, after showWait has set it for
            // this send, and not when the timer is set up.
            QTimer::singleShot(300, [&] { *(fromWait ? waitCancel : parts.cancel.get()) = true; });
            // A failed news article shows a box and a failed single e-mail does not, so the answer
            // is queued for the second id alone.
            if (id == ids[1]) prompter.expect(kButtonOk, "Error Sending News Article");
            QElapsedTimer clock;
            clock.start();
            std::string why;
            EXPECT_EQ(SendMailMessage(parts, id, false, true, nullptr, &why), 14);
            // Half of the 40 seconds allowed: a send that ended by timing out would exceed it.
            EXPECT_LT(clock.elapsed(), 20000);
            EXPECT_EQ(why, "Cancelled.");
        }
        parts.cancel.reset();
        // One second also checks the singular in the message below.
        parts.timeoutSeconds = 1;
        if (id == ids[1]) prompter.expect(kButtonOk, "Error Sending News Article");
        std::string why;
        EXPECT_NE(SendMailMessage(parts, id, false, true, nullptr, &why), 0);
        EXPECT_EQ(why, "The server did not answer within 1 second.");
    }
    // Two messages with two cancels and one timeout each make six waits, and news shows the same
    // text as mail.
    EXPECT_EQ(waits, std::vector<std::string>(6, std::string(kSendingEmailText)));
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(MailSender, RefusalsBeforeSendingAndTheDeletedMessageOfAScript) {
    auto server = smtp();
    ASSERT_TRUE(server->started()) << server->errors();
    // A script naming a message that is gone.
    EXPECT_EQ(SendMailMessage(parts, 77, false, true), 1);
    // A missing message is logged under "Script" and shows no box. The next case returns the same
    // 1 but shows a box and logs nothing, so the code alone does not tell them apart.
    EXPECT_EQ(log.lines, (Lines{{"Script", "Error sending message"}}));
    EXPECT_TRUE(prompter.boxes().empty());
    // Host blank: e-mail refused with the box, nothing logged.
    log.lines.clear();
    // Blanks count as no host.
    settings.Host = "  ";
    MessagesRecord m;
    m.EmailTo = "dest@example.org";
    const std::int32_t id = addMessage(m);
    prompter.expect(kButtonOk, "Error!");
    EXPECT_EQ(SendMailMessage(parts, id, false, true), 1);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, kEmailNotSetupText);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(server->received().empty());
    // News not set up.
    MessagesRecord n;
    n.MailType = "News";
    n.EmailTo = "local.test";
    const std::int32_t newsId = addMessage(n);
    prompter.expect(kButtonOk, "Error!");
    EXPECT_EQ(SendMailMessage(parts, newsId, false, true), 1);
    // back() is used because the box of the e-mail case is still in the list.
    EXPECT_EQ(prompter.boxes().back().text, kNewsNotSetupText);
}

TEST_F(MailSender, NewsIsPostedWithHostBlankAndFailuresShowTheirBox) {
    // News depends on its own host setting, so a blank mail host must not stop the article.
    settings.Host.clear();
    auto server = nntp("newsuser:newspass");
    ASSERT_TRUE(server->started()) << server->errors();
    settings.NewsUser = "newsuser";
    password = "newspass";
    MessagesRecord m;
    m.MailType = "News";
    m.EmailTo = "local.test";
    m.Subject = "Posted on [DATE]";
    // The final line begins with a dot, which NNTP sends doubled and the server undoes; the body
    // read back must show a single one.
    m.Message = "Article body\n.leading dot\n";
    const std::int32_t id = addMessage(m);
    ASSERT_EQ(SendMailMessage(parts, id, false, true), 0);
    auto got = server->received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(headerOf(got[0], "Newsgroups"), "local.test");
    EXPECT_EQ(headerOf(got[0], "From"), "News Poster <poster@sender.example>");
    EXPECT_EQ(headerOf(got[0], "Subject"), "Posted on 20261214");
    EXPECT_EQ(headerOf(got[0], "Organization"), "Loopback Org");
    EXPECT_TRUE(hasHeader(got[0], "Message-ID"));
    EXPECT_TRUE(hasHeader(got[0], "Date"));
    EXPECT_EQ(got[0]["body"].toString(), "Article body\r\n.leading dot\r\n");
    EXPECT_EQ(log.lines, (Lines{{"News", "Sent local.test"}}));
    EXPECT_EQ(lastDateSent(id), clock.today());
    const std::string transcript = readFile(folder.file("inserver.log"));
    EXPECT_NE(transcript.find("> AUTHINFO " + std::string(kCredentialsRemoved)), std::string::npos)
        << transcript;
    // 240 is the NNTP reply to an article that was accepted.
    EXPECT_NE(transcript.find("< 240"), std::string::npos);
    EXPECT_EQ(transcript.find("newspass"), std::string::npos);

    password = "bad";
    log.lines.clear();
    prompter.expect(kButtonOk, "Error Sending News Article");
    EXPECT_EQ(SendMailMessage(parts, id, false, true), 9);
    // News and mass mailings log the bare error text; a single e-mail puts "Error:  " before it.
    EXPECT_EQ(log.lines,
              (Lines{{"News Error", "server error"}, {"News Error", "Could not send local.test"}}));
    ASSERT_EQ(prompter.boxes().size(), 1u);
    // The subject in the box is the translated one, with the date in place of [DATE].
    EXPECT_EQ(prompter.boxes()[0].text,
              "Error: server error\n127.0.0.1\nposter@sender.example\nNews Poster\nQuillvane 98\n"
              "Posted on 20261214\nlocal.test\nlocal.test\n");
}

TEST_F(MailSender, NewsOverTlsNeedsTheServersCertificateAllowed) {
    auto server = nntp({}, true);
    ASSERT_TRUE(server->started()) << server->errors();
    settings.NewsSecurity = "TLS";
    MessagesRecord m;
    m.MailType = "News";
    m.EmailTo = "local.tls";
    m.EmailToName = "TLS group";
    m.Subject = "Encrypted";
    const std::int32_t id = addMessage(m);
    prompter.expect(kButtonOk, "Error Sending News Article");
    std::string why;
    EXPECT_EQ(SendMailMessage(parts, id, false, true, nullptr, &why), 6);
    EXPECT_EQ(why, "The server's certificate could not be verified (SHA-256 " +
                       fingerprintOf(certificate) + ").");
    // News has its own pair of permission settings, separate from the ones for mail.
    settings.NewsAllowCertificate = "127.0.0.1";
    settings.NewsCertificateSha256 = fingerprintOf(certificate);
    EXPECT_EQ(SendMailMessage(parts, id, false, true), 0);
    // One article after two sends: the refused connection posted nothing.
    EXPECT_EQ(server->received().size(), 1u);
}

// Two self-signed certificates for the same host: the one allowed is accepted and the other
// is not, whether or not it could be verified; when it changes the user is asked with both
// fingerprints, and nothing (no login) is sent to a server before its certificate is accepted.
TEST_F(MailSender, OnlyTheAllowedCertificateIsAcceptedAndAChangeIsAsked) {
    const TestCertificate first = makeTestCertificate(folder.file("first"));
    const TestCertificate second = makeTestCertificate(folder.file("second"));
    ASSERT_FALSE(first.cert.empty());
    ASSERT_FALSE(second.cert.empty());
    ASSERT_NE(fingerprintOf(first), fingerprintOf(second));
    std::vector<std::string> kept;
    // Records what the sender asks to have kept, with the kind in front, so that the test can tell
    // a mail pin from a news pin and notice a call that should not have come.
    parts.keepCertificate = [&kept](MailKind kind, const std::string& host,
                                    const std::string& fingerprint) {
        kept.push_back((kind == MailKind::News ? "news " : "mail ") + host + " " + fingerprint);
    };
    settings.SmtpUser = "mailuser";
    password = "s3cret-pass";
    settings.SmtpAllowCertificate = "127.0.0.1";
    settings.SmtpCertificateSha256 = fingerprintOf(first);
    MessagesRecord m;
    m.EmailTo = "dest@example.org";
    m.Subject = "Pinned";
    const std::int32_t id = addMessage(m);
    int servers = 0;
    // Every server gets a numbered folder of its own, so received() does not count messages of an
    // earlier one. Setting the port here makes the next send go to the newest server.
    const auto serve = [&](const TestCertificate& c, const std::string& mode) {
        auto server = std::make_unique<LoopbackServer>(
            "smtp_server.py", folder.file("smtp-" + std::to_string(++servers)),
            QStringList{"--mode", QString::fromStdString(mode), "--cert",
                        QString::fromStdString(c.cert), "--key", QString::fromStdString(c.key),
                        "--login", "mailuser:s3cret-pass"});
        settings.SmtpPort = server->port();
        return server;
    };
    const std::string changedText =
        "The certificate of 127.0.0.1 is not the one allowed for it.\n\nAllowed:  " +
        fingerprintOf(first) + "\nNow:      " + fingerprintOf(second) +
        "\n\nAllow the new certificate for 127.0.0.1?";

    for (const std::string mode : {"starttls", "smtps"}) {
        SCOPED_TRACE(mode);
        settings.SmtpSecurity = mode == "starttls" ? "STARTTLS" : "TLS";
        // Puts the pin back to the first certificate, so both rounds start alike whatever the
        // accepted change in the round before left in the settings.
        settings.SmtpCertificateSha256 = fingerprintOf(first);
        {
            // The block ends the first server before the one with the other certificate starts on
            // the same host.
            auto server = serve(first, mode);
            ASSERT_TRUE(server->started()) << server->errors();
            EXPECT_EQ(SendMailMessage(parts, id, false, true), 0);
            EXPECT_EQ(server->received().size(), 1u);
        }
        auto server = serve(second, mode);
        ASSERT_TRUE(server->started()) << server->errors();
        // Refused: asked once, nothing sent, not even the login.
        prompter.clear();
        prompter.expect(kButtonNo, std::string(kCertificateChangedCaption));
        std::string why;
        EXPECT_EQ(SendMailMessage(parts, id, false, true, nullptr, &why), 6);
        ASSERT_EQ(prompter.boxes().size(), 1u);
        EXPECT_EQ(prompter.boxes()[0].text, changedText);
        // The default is No, so confirming the box without reading it does not accept a changed
        // certificate.
        EXPECT_EQ(prompter.boxes()[0].defaultButton, kButtonNo);
        EXPECT_EQ(why, "The server's certificate is not the one allowed for it (SHA-256 " +
                           fingerprintOf(second) + ").");
        EXPECT_TRUE(kept.empty());
        EXPECT_TRUE(server->received().empty());
        // The accepted send just before logged in and used the same inmail.log, so this check
        // relies on the transcript holding the latest send alone.
        EXPECT_EQ(readFile(folder.file("inmail.log")).find("> AUTH"), std::string::npos);
        // Even when it could be verified as an authority's.
        parts.caFile = second.cert;
        prompter.expect(kButtonNo, std::string(kCertificateChangedCaption));
        // The pin comes before the authority: a certificate that verifies through caFile is still
        // refused when its fingerprint is not the allowed one. caFile is cleared afterwards so
        // that the next send depends on the answer Yes.
        EXPECT_EQ(SendMailMessage(parts, id, false, true), 6);
        parts.caFile.clear();
        // Accepted: kept for the host, and the send goes through with it.
        prompter.expect(kButtonYes, std::string(kCertificateChangedCaption));
        EXPECT_EQ(SendMailMessage(parts, id, false, true), 0);
        // Exactly one entry, with the new fingerprint: the two refusals before it kept nothing.
        EXPECT_EQ(kept, (std::vector<std::string>{"mail 127.0.0.1 " + fingerprintOf(second)}));
        EXPECT_EQ(server->received().size(), 1u);
        EXPECT_TRUE(prompter.allAnswersUsed());
        kept.clear();
    }

    // A permission kept before fingerprints were: the certificate is shown and asked for.
    settings.SmtpCertificateSha256.clear();
    auto server = serve(first, "starttls");
    settings.SmtpSecurity = "STARTTLS";
    prompter.clear();
    prompter.expect(kButtonNo, std::string(kCertificateChangedCaption));
    EXPECT_EQ(SendMailMessage(parts, id, false, true), 6);
    EXPECT_NE(prompter.boxes()[0].text.find("Allowed:  (no fingerprint kept)\nNow:      " +
                                            fingerprintOf(first)),
              std::string::npos)
        << prompter.boxes()[0].text;
    // Another host's permission counts for nothing: no question.
    settings.SmtpAllowCertificate = "mail.elsewhere.example";
    // The fingerprint is the one this server presents, so the host name is all that fails to
    // match. The send is then treated like any certificate that cannot be verified.
    settings.SmtpCertificateSha256 = fingerprintOf(first);
    prompter.clear();
    EXPECT_EQ(SendMailMessage(parts, id, false, true), 6);
    EXPECT_TRUE(prompter.boxes().empty());

    // News over TLS: the same pin on the other client.
    for (const auto* c : {&first, &second}) {
        auto tls = std::make_unique<LoopbackServer>(
            "nntp_server.py", folder.file(c == &first ? "news-first" : "news-second"),
            QStringList{"--tls", "--cert", QString::fromStdString(c->cert), "--key",
                        QString::fromStdString(c->key)});
        ASSERT_TRUE(tls->started()) << tls->errors();
        settings.NHost = "127.0.0.1";
        settings.NewsPort = tls->port();
        settings.NewsSecurity = "TLS";
        settings.NewsAllowCertificate = "127.0.0.1";
        settings.NewsCertificateSha256 = fingerprintOf(first);
        MessagesRecord article;
        article.MailType = "News";
        article.EmailTo = "local.tls";
        article.Subject = "Pinned news";
        const std::int32_t articleId = addMessage(article);
        prompter.clear();
        // With the pin on the first certificate, the first server is accepted without a question.
        // The second one brings two boxes when refused, the question and then the error, and the
        // answers are queued in that order.
        if (c == &second) {
            prompter.expect(kButtonNo, std::string(kCertificateChangedCaption));
            prompter.expect(kButtonOk, "Error Sending News Article");
            std::string why;
            EXPECT_EQ(SendMailMessage(parts, articleId, false, true, nullptr, &why), 6);
            EXPECT_EQ(prompter.boxes()[0].text,
                      "The certificate of 127.0.0.1 is not the one allowed for it.\n\nAllowed:  " +
                          fingerprintOf(first) + "\nNow:      " + fingerprintOf(second) +
                          "\n\nAllow the new certificate for 127.0.0.1?");
            EXPECT_TRUE(tls->received().empty());
            prompter.expect(kButtonYes, std::string(kCertificateChangedCaption));
            EXPECT_EQ(SendMailMessage(parts, articleId, false, true), 0);
            // `kept` was emptied at the end of each mail round and nothing was accepted since, so
            // the news entry stands alone.
            EXPECT_EQ(kept, (std::vector<std::string>{"news 127.0.0.1 " + fingerprintOf(second)}));
        } else {
            EXPECT_EQ(SendMailMessage(parts, articleId, false, true), 0);
        }
        EXPECT_EQ(tls->received().size(), 1u);
    }
}

TEST_F(MailSender, MassMailingFailureShowsItsBox) {
    settings.SmtpPort = SilentListener().port();  // closed again: connection refused
    addContact(1, "Ann", "Alpha", "ann@example.org", "Club");
    MessagesRecord m;
    m.MailType = "Mass Mailing";
    m.EmailTo = "N/A";
    m.EmailToGroup = "Club";
    m.Subject = "S";
    const std::int32_t id = addMessage(m);
    prompter.expect(kButtonOk, "Error Sending Mass Mailing");
    EXPECT_EQ(SendMailMessage(parts, id, false, true), 6);
    // Just "Failed to connect" without a prefix, but under "Mail Error" as for a single e-mail.
    // The box below ends with the category and does not list its contacts.
    EXPECT_EQ(log.lines,
              (Lines{{"Mail Error", "Failed to connect"}, {"Mail Error", "Could not send N/A"}}));
    EXPECT_EQ(
        prompter.boxes()[0].text,
        "Error: Failed to connect\n127.0.0.1\nme@sender.example\nQuill Sender\nQuillvane 98\nS\n"
        "Club\n");
}

TEST_F(MailSender, AResultAboveOneThousandCountsAsSentAndFormValuesAreNotStored) {
    std::vector<MailRequest> seen;
    // Replaces the network: the request is recorded and the result chosen here, so no server is
    // needed. 1001 is the lowest code above the limit, and SendMailMessage turns it into 0.
    parts.transmit = [&seen](const MailRequest& r, const MailConnection&) {
        seen.push_back(r);
        return std::uint32_t{1001};
    };
    MessagesRecord m;
    m.EmailTo = "dest@example.org";
    const std::int32_t id = addMessage(m);
    EXPECT_EQ(SendMailMessage(parts, id, false, true), 0);
    EXPECT_EQ(log.lines, (Lines{{"Email", "Sent dest@example.org"}}));
    EXPECT_EQ(lastDateSent(id), clock.today());
    // "Send Now" of the form: its values as they stand, nothing written back.
    MessagesRecord form = m;
    // The id is 0 in both the record and the call, so the values can come from `form` alone.
    form.EmailID = 0;
    form.EmailTo = "form@example.org";
    // Moves to the next day, so that a date written back by the form's send would differ from the
    // stored one. The last check expects the day before.
    clock.set(clock.today() + 1, 1);
    EXPECT_EQ(SendMailMessage(parts, 0, true, false, &form), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].to[0].address, "form@example.org");
    EXPECT_EQ(lastDateSent(id), clock.today() - 1);
}

TEST(MailResult, TextsOfTheCodes) {
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {1, "Bad arguments from form"},
        {4, "Failed to resolve host"},
        {6, "Failed to connect"},
        {8, "Failed to receive"},
        {9, "server error"},
        {10, "Failed to resolve the host IP name"},
        {14, "User Cancel"},
        {15, "Unknown error"},
        {1000, "Unknown error"},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(mailErrorText(code), text) << code;
    EXPECT_TRUE(mailResultIsSent(0));
    EXPECT_TRUE(mailResultIsSent(1001));
    // The largest unsigned value guards the comparison: read as a signed number it would be -1 and
    // not count as sent. 1000 itself, checked next, is still a failure.
    EXPECT_TRUE(mailResultIsSent(0xFFFFFFFFu));
    EXPECT_FALSE(mailResultIsSent(1000));
}

TEST(MailHeaders, SplittingAndCleaningOfAddressFields) {
    // The comma inside quotes does not split, a display name is dropped in favour of the address
    // in angle brackets, and the separator at the end adds no empty entry.
    EXPECT_EQ(splitAddresses(" a@x.org, \"Doe, John\" <b@y.org>;c@z.org ;"),
              (std::vector<std::string>{"a@x.org", "b@y.org", "c@z.org"}));
    // A line break is removed and does not separate, so the two addresses run together into one
    // entry.
    EXPECT_EQ(splitAddresses("a@x.org\r\nb@y.org"), (std::vector<std::string>{"a@x.orgb@y.org"}));
    EXPECT_EQ(headerSafe(" line\r\nInjected: 1 "), "lineInjected: 1");
    EXPECT_EQ(encodeHeaderText("plain"), "plain");
    EXPECT_EQ(encodeHeaderText("Zoë"), "=?UTF-8?B?Wm/Dqw==?=");
    // A blank before a line end becomes =20, since it could be lost on the way, and the equals
    // sign becomes =3D because it starts an escape. A dot at the start of a line becomes =2E, so
    // SMTP does not see it as a dot.
    EXPECT_EQ(quotedPrintable("caf\xc3\xa9 \r\n.x=1"), "caf=C3=A9=20\r\n=2Ex=3D1");
}

TEST(TranslateBodyTest, BracketedNamesAndUnterminatedBrackets) {
    ManualClock clock{dateFromYmd(2026, 12, 14), 1};
    ValueList values{clock};
    // Stored in lower case with blanks at the end; the first case finds it as [WHO] and inserts
    // "World" without the blanks.
    values.SetValue("who", "World   ");
    // A name ends after 32 characters even without a closing bracket, so "tail" follows the value
    // as ordinary text. The 16 characters of "who and no close" stay below that, and with no
    // bracket to end them the text is left as it is.
    const std::string longName(32, 'N');
    values.SetValue(longName, "LONG");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Hello [WHO]!", "Hello World!"},
        {"Today [DATE].", "Today 20261214."},
        {"Keep [UNKNOWN] as is", "Keep [UNKNOWN] as is"},
        {"x [" + longName + "tail", "x LONGtail"},
        {"open [who and no close", "open [who and no close"},
        {"spaces   [WHO]", "spaces   World"},
        {"trailing blanks   ", "trailing blanks"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TranslateBody(values, in), out) << in;
    std::vector<std::string> progress;
    // A long body is cut to kMaxBodyLength, and it is translated with the progress callback, which
    // starts at "0%" and ends with the empty text that clears the display.
    const std::string big(20000, 'a');
    EXPECT_EQ(
        TranslateBody(values, big, [&](const std::string& t) { progress.push_back(t); }).size(),
        kMaxBodyLength);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "0%");
    EXPECT_EQ(progress.back(), "");
}

}  // namespace
}  // namespace qv::test
