// The test tray: the StatusNotifierWatcher service, and calls on the items that register.
#include "status_notifier_watcher.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDateTime>

namespace qv::test {

namespace {
// Plays the desktop's tray over D-Bus: programs register their items here, and a test then reads
// an item's properties and drives it by remote calls. start() has to succeed before a program can
// find the service. The names that registered are kept in items_, which the register slot fills,
// the owner watcher empties and shownItem() searches. Calls to an item wait at most 5000 ms and
// use BlockWithGui, which keeps this process's event loop running meanwhile.
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

// Reads one (id, properties, children) structure and calls itself for the children, so a submenu's
// entries follow their parent in one flat list. The root is only a container and is left out
// through top.
void readMenuEntry(const QDBusArgument& arg, QList<TrayMenuEntry>& out, bool top) {
    TrayMenuEntry entry;
    QVariantMap props;
    arg.beginStructure();
    arg >> entry.id >> props;
    entry.label = props.value("label").toString();
    entry.separator = props.value("type").toString() == "separator";
    // The menu protocol omits properties that have their default value, so a missing "visible" or
    // "enabled" has to read as true.
    entry.visible = props.value("visible", true).toBool();
    entry.enabled = props.value("enabled", true).toBool();
    if (!top) out.append(entry);
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        // Each child comes wrapped in a variant, so its structure is unwrapped into an argument of
        // its own before it can be read.
        readMenuEntry(child.variant().value<QDBusArgument>(), out, false);
    }
    arg.endArray();
    arg.endStructure();
}
}  // namespace

StatusNotifierWatcher::StatusNotifierWatcher()
    : bus_(QDBusConnection::sessionBus()), owners_(new QDBusServiceWatcher(this)) {
    owners_->setConnection(bus_);
    owners_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    // A program that quits or crashes just drops off the bus, so the loss of its name is what
    // removes the item. The signal goes out only for a name that was in the list.
    connect(owners_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& s) {
        if (items_.removeAll(s) > 0) emit StatusNotifierItemUnregistered(s);
        owners_->removeWatchedService(s);
    });
}

StatusNotifierWatcher::~StatusNotifierWatcher() {
    bus_.unregisterObject("/StatusNotifierWatcher");
    bus_.unregisterService("org.kde.StatusNotifierWatcher");
}

bool StatusNotifierWatcher::start() {
    if (!bus_.isConnected()) return false;
    // The object is exported before the name is taken, so a program that sees the name appear can
    // call it at once.
    if (!bus_.registerObject("/StatusNotifierWatcher", this,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                 QDBusConnection::ExportAllProperties)) {
        return false;
    }
    return bus_.registerService("org.kde.StatusNotifierWatcher");
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service) {
    // Qt registers its connection's unique name, again each time the icon is shown.
    if (!items_.contains(service)) {
        items_.append(service);
        owners_->addWatchedService(service);
    }
    // Sent for a repeated registration too, although items_ keeps the name once.
    emit StatusNotifierItemRegistered(service);
}

bool StatusNotifierWatcher::itemShown(const QString& item) const {
    // A hidden icon takes its object off the bus while the program stays connected.
    QDBusMessage call =
        QDBusMessage::createMethodCall(item, kItemPath, "org.freedesktop.DBus.Properties", "Get");
    call << QString(kItemInterface) << QString("Status");
    // Any proper reply counts as shown; the value of Status is not looked at.
    return bus_.call(call, QDBus::BlockWithGui, 5000).type() == QDBusMessage::ReplyMessage;
}

QString StatusNotifierWatcher::shownItem() const {
    for (const QString& item : items_) {
        if (itemShown(item)) return item;
    }
    return {};
}

void StatusNotifierWatcher::RegisterStatusNotifierHost(const QString&) {
    emit StatusNotifierHostRegistered();
}

// Gives an invalid QVariant on an error, a timeout or an empty reply. A good reply holds the value
// inside a D-Bus variant, which is unwrapped here.
QVariant StatusNotifierWatcher::itemProperty(const QString& item, const QString& name) const {
    QDBusMessage call =
        QDBusMessage::createMethodCall(item, kItemPath, "org.freedesktop.DBus.Properties", "Get");
    call << QString(kItemInterface) << name;
    const QDBusMessage reply = bus_.call(call, QDBus::BlockWithGui, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QString StatusNotifierWatcher::toolTipTitle(const QString& item) const {
    // ToolTip is (icon name, icon pixmaps, title, text).
    const QDBusArgument arg = itemProperty(item, "ToolTip").value<QDBusArgument>();
    QString iconName;
    QString title;
    QString text;
    arg.beginStructure();
    arg >> iconName;
    // The pixmaps are not wanted, but the argument is read strictly in sequence, so they must be
    // consumed to reach the title.
    arg.beginArray();
    while (!arg.atEnd()) {
        int w = 0;
        int h = 0;
        QByteArray data;
        arg.beginStructure();
        arg >> w >> h >> data;
        arg.endStructure();
    }
    arg.endArray();
    arg >> title >> text;
    arg.endStructure();
    return title;
}

bool StatusNotifierWatcher::callItem(const QString& item, const QString& method) {
    QDBusMessage call = QDBusMessage::createMethodCall(item, kItemPath, kItemInterface, method);
    // Both click methods of the item interface take an x and a y position.
    call << 10 << 10;
    return bus_.call(call, QDBus::BlockWithGui, 5000).type() == QDBusMessage::ReplyMessage;
}

bool StatusNotifierWatcher::activate(const QString& item) {
    return callItem(item, "Activate");
}

bool StatusNotifierWatcher::secondaryActivate(const QString& item) {
    return callItem(item, "SecondaryActivate");
}

QList<TrayMenuEntry> StatusNotifierWatcher::menu(const QString& item) const {
    const QString path = itemProperty(item, "Menu").value<QDBusObjectPath>().path();
    QDBusMessage call = QDBusMessage::createMethodCall(item, path, kMenuInterface, "GetLayout");
    // Asks for everything below the root entry 0: depth -1 means all levels, and an empty name
    // list means all properties. The reply is (revision, layout), hence the check for two
    // arguments and at(1) below.
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = bus_.call(call, QDBus::BlockWithGui, 5000);
    QList<TrayMenuEntry> entries;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return entries;
    readMenuEntry(reply.arguments().at(1).value<QDBusArgument>(), entries, true);
    return entries;
}

bool StatusNotifierWatcher::clickMenuEntry(const QString& item, int id) {
    const QString path = itemProperty(item, "Menu").value<QDBusObjectPath>().path();
    QDBusMessage call = QDBusMessage::createMethodCall(item, path, kMenuInterface, "Event");
    // The protocol wants the event's data as a variant and its time as an unsigned 32-bit number,
    // so both are converted. A true result says that the call was answered, not that the entry's
    // action has finished.
    call << id << QString("clicked") << QVariant::fromValue(QDBusVariant(QString()))
         << static_cast<uint>(QDateTime::currentSecsSinceEpoch());
    return bus_.call(call, QDBus::BlockWithGui, 5000).type() == QDBusMessage::ReplyMessage;
}

}  // namespace qv::test
