// Notifications through the desktop's notification server.
#include "platform/dbus/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace qv {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A server that does not answer soon is taken as absent: the message must not wait.
constexpr int kCallTimeoutMs = 3000;

}  // namespace

DesktopNotifier::DesktopNotifier(std::string appName, std::string icon)
    : appName_(std::move(appName)), icon_(std::move(icon)) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    connected_ = bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                             SLOT(onActionInvoked(uint, QString))) &&
                 bus.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"),
                             this, SLOT(onClosed(uint, uint)));
}

DesktopNotifier::~DesktopNotifier() {
    for (const auto& [id, pending] : pending_) withdraw(id);
}

QStringList DesktopNotifier::serverCapabilities() {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                       QStringLiteral("GetCapabilities")),
        QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().toStringList();
}

std::uint32_t DesktopNotifier::notify(const std::string& summary, const std::string& body,
                                      const std::vector<NotificationAction>& actions,
                                      std::function<void(const std::string& key)> chosen,
                                      std::function<void()> closed) {
    if (!connected_) return 0;
    const QStringList capabilities = serverCapabilities();
    if (!capabilities.contains(QStringLiteral("actions"))) return 0;
    QStringList actionList;
    for (const NotificationAction& action : actions)
        actionList << QString::fromStdString(action.key) << QString::fromStdString(action.label);
    QVariantMap hints;
    // Stays until acted on, as a message window does.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));
    hints.insert(QStringLiteral("resident"), true);
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The body is plain text: a server that reads markup must not take a "<" in it as a tag.
    QString plainBody = QString::fromStdString(body);
    if (capabilities.contains(QStringLiteral("body-markup"))) plainBody = plainBody.toHtmlEscaped();
    call << QString::fromStdString(appName_) << uint(0) << QString::fromStdString(icon_)
         << QString::fromStdString(summary) << plainBody << actionList << hints << int(0);
    const QDBusMessage reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 0;
    const uint id = reply.arguments().first().toUInt();
    if (id == 0) return 0;
    pending_[id] = {std::move(chosen), std::move(closed)};
    return id;
}

void DesktopNotifier::withdraw(std::uint32_t id) {
    if (pending_.erase(id) == 0) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("CloseNotification"));
    call << uint(id);
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

void DesktopNotifier::onActionInvoked(uint id, const QString& key) {
    const auto found = pending_.find(id);
    if (found == pending_.end() || !found->second.chosen) return;
    // Chosen once: a server may send the action and then the close.
    auto chosen = std::move(found->second.chosen);
    found->second.chosen = nullptr;
    chosen(key.toStdString());
}

void DesktopNotifier::onClosed(uint id, uint) {
    const auto found = pending_.find(id);
    if (found == pending_.end()) return;
    auto closed = std::move(found->second.closed);
    pending_.erase(found);
    if (closed) closed();
}

}  // namespace qv
