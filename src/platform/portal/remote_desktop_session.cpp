// RemoteDesktopSession: each step is a portal request (portal_request.h); the input calls are
// plain method calls on the session's handle.
#include "platform/portal/remote_desktop_session.h"

#include "platform/portal/portal_request.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace qv::portal {

namespace {

const QString kRemoteDesktop = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
constexpr uint kKeyboard = 1;
constexpr uint kPointer = 2;
constexpr uint kPersistUntilRevoked = 2;

SessionOutcome outcomeOf(const PortalResponse& response) {
    switch (response.status) {
        case ResponseStatus::Success:
            return SessionOutcome::Started;
        case ResponseStatus::Cancelled:
            return SessionOutcome::Denied;
        case ResponseStatus::NoAnswer:
            return SessionOutcome::NoAnswer;
        case ResponseStatus::Ended:
        case ResponseStatus::CallFailed:
            break;
    }
    return SessionOutcome::Failed;
}

// The session handle of CreateSession's results: a string, or an object path on some portals.
QString sessionHandleOf(const QVariantMap& results) {
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    if (handle.canConvert<QDBusObjectPath>()) {
        const QString path = handle.value<QDBusObjectPath>().path();
        if (!path.isEmpty()) return path;
    }
    return handle.toString();
}

}  // namespace

RemoteDesktopSession::RemoteDesktopSession(QDBusConnection bus, SessionTimeouts timeouts)
    : bus_(std::move(bus)), timeouts_(timeouts) {}

RemoteDesktopSession::~RemoteDesktopSession() {
    close();
}

bool RemoteDesktopSession::available(QDBusConnection bus, int timeoutMs) {
    if (!bus.isConnected()) return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << kRemoteDesktop << QStringLiteral("AvailableDeviceTypes");
    const QDBusMessage reply = bus.call(get, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    const uint types = reply.arguments().first().value<QDBusVariant>().variant().toUInt();
    return types & kKeyboard;
}

SessionOutcome RemoteDesktopSession::start(const QString& restoreToken) {
    close();
    error_.clear();
    if (!available(bus_, timeouts_.requestMs)) {
        error_ = QStringLiteral("no RemoteDesktop portal");
        return SessionOutcome::NoPortal;
    }
    auto failedWith = [this](const PortalResponse& response, const char* step) {
        error_ = QString::fromLatin1(step) +
                 (response.error.isEmpty() ? QString() : QStringLiteral(": ") + response.error);
        close();
        return outcomeOf(response);
    };

    PortalResponse created = callWithResponse(
        bus_, kRemoteDesktop, QStringLiteral("CreateSession"), {},
        {{QStringLiteral("session_handle_token"), newToken()}}, timeouts_.requestMs);
    if (created.status != ResponseStatus::Success) return failedWith(created, "CreateSession");
    sessionPath_ = sessionHandleOf(created.results);
    if (sessionPath_.isEmpty()) {
        created.status = ResponseStatus::Ended;
        return failedWith(created, "CreateSession gave no session");
    }
    const QDBusObjectPath session(sessionPath_);

    QVariantMap selection{{QStringLiteral("types"), kKeyboard | kPointer},
                          {QStringLiteral("persist_mode"), kPersistUntilRevoked}};
    if (!restoreToken.isEmpty()) selection.insert(QStringLiteral("restore_token"), restoreToken);
    const PortalResponse selected =
        callWithResponse(bus_, kRemoteDesktop, QStringLiteral("SelectDevices"),
                         {QVariant::fromValue(session)}, selection, timeouts_.requestMs);
    if (selected.status != ResponseStatus::Success) return failedWith(selected, "SelectDevices");

    const PortalResponse begun =
        callWithResponse(bus_, kRemoteDesktop, QStringLiteral("Start"),
                         {QVariant::fromValue(session), QString()}, {}, timeouts_.startMs);
    if (begun.status != ResponseStatus::Success) return failedWith(begun, "Start");
    if (!(begun.results.value(QStringLiteral("devices")).toUInt() & kKeyboard)) {
        error_ = QStringLiteral("Start granted no keyboard");
        close();
        return SessionOutcome::Denied;
    }
    restoreToken_ = begun.results.value(QStringLiteral("restore_token")).toString();
    started_ = true;
    return SessionOutcome::Started;
}

bool RemoteDesktopSession::notify(const QString& method, const QVariantList& values) {
    if (!started()) return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kRemoteDesktop, method);
    call << QVariant::fromValue(QDBusObjectPath(sessionPath_)) << QVariantMap();
    for (const QVariant& value : values) call << value;
    const QDBusMessage reply = bus_.call(call, QDBus::Block, timeouts_.requestMs);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    error_ = method + QStringLiteral(": ") + reply.errorMessage();
    close();
    return false;
}

bool RemoteDesktopSession::keysym(std::uint32_t keysym, bool pressed) {
    return notify(QStringLiteral("NotifyKeyboardKeysym"),
                  {static_cast<int>(keysym), static_cast<uint>(pressed ? 1 : 0)});
}

bool RemoteDesktopSession::button(std::uint32_t evdevButton, bool pressed) {
    return notify(QStringLiteral("NotifyPointerButton"),
                  {static_cast<int>(evdevButton), static_cast<uint>(pressed ? 1 : 0)});
}

void RemoteDesktopSession::close() {
    if (!sessionPath_.isEmpty() && bus_.isConnected()) {
        bus_.send(QDBusMessage::createMethodCall(kPortalService, sessionPath_, kSessionInterface,
                                                 QStringLiteral("Close")));
    }
    sessionPath_.clear();
    started_ = false;
}

}  // namespace qv::portal
