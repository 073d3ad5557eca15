// The Request/Response handshake of the desktop portals.
#include "platform/portal/portal_request.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace qv::portal {

namespace {

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Receives the Response signal of one request path.
class ResponseCatcher : public QObject {
    Q_OBJECT
  public:
    ResponseCatcher(QDBusConnection bus, QEventLoop& loop) : bus_(std::move(bus)), loop_(loop) {}
    ~ResponseCatcher() override { listen(QString()); }

    bool listen(const QString& path) {
        if (!path_.isEmpty()) {
            bus_.disconnect(kPortalService, path_, kRequestInterface, QStringLiteral("Response"),
                            this, SLOT(onResponse(uint, QVariantMap)));
        }
        path_ = path;
        if (path_.isEmpty()) return true;
        return bus_.connect(kPortalService, path_, kRequestInterface, QStringLiteral("Response"),
                            this, SLOT(onResponse(uint, QVariantMap)));
    }
    const QString& path() const { return path_; }

    bool answered = false;
    uint code = 2;
    QVariantMap results;

  public slots:
    void onResponse(uint response, const QVariantMap& values) {
        if (answered) return;
        answered = true;
        code = response;
        results = values;
        loop_.quit();
    }

  private:
    QDBusConnection bus_;
    QEventLoop& loop_;
    QString path_;
};

// The request path the portal will use for `token`: the caller's unique name without its
// colon, dots made underscores.
QString expectedRequestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService();
    sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

}  // namespace

QString newToken() {
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("quillvane%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

PortalResponse callWithResponse(QDBusConnection bus, const QString& interfaceName,
                                const QString& method, QVariantList arguments, QVariantMap options,
                                int timeoutMs) {
    PortalResponse response;
    if (!bus.isConnected()) {
        response.error = QStringLiteral("no session bus");
        return response;
    }
    const QDeadlineTimer deadline(timeoutMs);
    const QString token = newToken();
    options.insert(QStringLiteral("handle_token"), token);
    arguments << options;

    QEventLoop loop;
    ResponseCatcher catcher(bus, loop);
    if (!catcher.listen(expectedRequestPath(bus, token))) {
        response.error = QStringLiteral("cannot listen for the portal's response");
        return response;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, interfaceName, method);
    call.setArguments(arguments);
    const QDBusMessage reply =
        bus.call(call, QDBus::Block, std::max<int>(1, int(deadline.remainingTime())));
    if (reply.type() != QDBusMessage::ReplyMessage) {
        const bool noReply =
            reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NoReply");
        response.status = noReply ? ResponseStatus::NoAnswer : ResponseStatus::CallFailed;
        response.error = reply.errorMessage();
        return response;
    }
    // Older portals choose the path themselves: listen there instead.
    const QVariant handle = reply.arguments().value(0);
    const QString path = handle.value<QDBusObjectPath>().path();
    if (!path.isEmpty() && path != catcher.path()) catcher.listen(path);

    if (!catcher.answered) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(std::max<int>(0, int(deadline.remainingTime())));
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!catcher.answered) {
        // The request is withdrawn so that a late answer does nothing.
        QDBusMessage close = QDBusMessage::createMethodCall(
            kPortalService, catcher.path(), kRequestInterface, QStringLiteral("Close"));
        bus.send(close);
        response.status = ResponseStatus::NoAnswer;
        return response;
    }
    response.status = catcher.code == 0   ? ResponseStatus::Success
                      : catcher.code == 1 ? ResponseStatus::Cancelled
                                          : ResponseStatus::Ended;
    response.results = catcher.results;
    return response;
}

}  // namespace qv::portal

#include "portal_request.moc"
