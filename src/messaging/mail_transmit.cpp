// One exchange by the request's kind, and running it off the calling thread.
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <thread>

#include "messaging/mail_protocols.h"
#include "messaging/mail_sender.h"
#include "messaging/mail_transcript.h"

namespace qv {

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
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    // The loop also ends when the program quits: the exchange is then given up.
    if (!done && cancel) *cancel = true;
    worker.join();
    return result;
}

}  // namespace qv
