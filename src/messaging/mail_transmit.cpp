// One exchange by the request's kind, and running it off the calling thread.
#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QThread>
#include <thread>

#include "messaging/mail_protocols.h"
#include "messaging/mail_sender.h"
#include "messaging/mail_transcript.h"

namespace qv {

// Picks the protocol by the request's kind, NNTP for news and SMTP for everything else, and
// supplies the thread on which a blocking exchange runs. serverCertificate does not go through
// transmitMail: it makes the same choice itself, with a certificate-only connection and a nameless
// transcript, and hands the work to runOffThread.
std::uint32_t transmitMail(const MailRequest& request, const MailConnection& connection) {
    MailTranscript transcript(connection.transcriptFolder, request.transcriptLog);
    return request.kind == MailKind::News ? postNntp(request, connection, transcript)
                                          : sendSmtp(request, connection, transcript);
}

std::uint32_t runOffThread(const std::function<std::uint32_t()>& work, std::atomic<bool>* cancel) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return work();
    // The GUI thread keeps handling events (painting, timers) while the exchange runs.
    std::uint32_t result = 0;
    std::atomic<bool> done{false};
    QEventLoop loop;
    std::thread worker([&] {
        result = work();
        done = true;
        // The quit is posted to the loop's own thread instead of being called from the worker. A
        // worker that finishes before exec() has started therefore still ends the loop, because
        // the queued call waits until events are handled.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    // The loop also ends when the program quits: the exchange is then given up.
    if (!done && cancel) *cancel = true;
    // The worker holds references to result, done and loop, so this function must not return
    // before it has ended. The join also makes the plain, non-atomic result readable here.
    worker.join();
    return result;
}

std::optional<std::string> serverCertificate(const Settings& settings, MailKind kind,
                                             std::string& why, int timeoutSeconds) {
    MailConnection connection = mailConnection(settings, kind);
    if (connection.security == MailSecurity::None) {
        why = "With security \"None\" the server shows no certificate.";
        return std::nullopt;
    }
    connection.certificateOnly = true;
    connection.pinnedCertificate.clear();
    connection.timeoutSeconds = timeoutSeconds;
    MailOutcome outcome;
    connection.outcome = &outcome;
    MailRequest probe;
    probe.kind = kind;
    probe.host = QString::fromStdString(kind == MailKind::News ? settings.NHost : settings.Host)
                     .trimmed()
                     .toStdString();
    // Placeholders only: the exchange ends before any of them would be sent.
    probe.senderAddress = "certificate@probe.invalid";
    probe.to.push_back(
        {std::string(), kind == MailKind::News ? "probe.invalid" : "certificate@probe.invalid"});
    MailTranscript none({}, {});
    std::atomic<bool> cancel{false};
    connection.cancel = &cancel;
    // The returned code is dropped on purpose: an exchange that fails after the certificate was
    // seen still counts as an answer. The outcome and cancel locals may be passed by pointer
    // because runOffThread waits for the work.
    runOffThread(
        [&] {
            return kind == MailKind::News ? postNntp(probe, connection, none)
                                          : sendSmtp(probe, connection, none);
        },
        &cancel);
    if (!outcome.certificate.empty()) return outcome.certificate;
    why =
        outcome.reason.empty() ? std::string("The server showed no certificate.") : outcome.reason;
    return std::nullopt;
}

}  // namespace qv
