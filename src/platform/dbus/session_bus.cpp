// The Bus on Linux: method calls on the D-Bus session bus.
#include "platform/dbus/session_bus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QRegularExpression>
#include <QVariant>
#include <QXmlStreamReader>

namespace qv {
namespace {

const QString kServiceUnknown = QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown");

bool validObjectPath(const QString& path) {
    static const QRegularExpression pattern(QStringLiteral("^/$|^(/[A-Za-z0-9_]+)+$"));
    return pattern.match(path).hasMatch();
}

bool validInterfaceAndMethod(const QString& interfaceName, const QString& method) {
    static const QRegularExpression element(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QStringList parts = interfaceName.split(QLatin1Char('.'));
    if (parts.size() < 2 || interfaceName.size() > 255) return false;
    for (const QString& part : parts)
        if (!element.match(part).hasMatch()) return false;
    return element.match(method).hasMatch();
}

bool validBusName(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^(:[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)+|[A-Za-z_-][A-Za-z0-9_-]*"
                       "(\\.[A-Za-z_-][A-Za-z0-9_-]*)+)$"));
    return name.size() <= 255 && pattern.match(name).hasMatch();
}

// Converts one argument to the declared type; an invalid QVariant when it does not fit.
QVariant convertArgument(const QString& text, const QString& type) {
    bool ok = false;
    const QString trimmed = text.trimmed();
    QVariant value;
    if (type == QLatin1String("s")) return text;
    if (type == QLatin1String("o")) {
        return validObjectPath(text) ? QVariant::fromValue(QDBusObjectPath(text)) : QVariant();
    }
    if (type == QLatin1String("g")) return QVariant::fromValue(QDBusSignature(text));
    if (type == QLatin1String("b")) {
        const QString lower = trimmed.toLower();
        if (lower == QLatin1String("true") || lower == QLatin1String("1")) return true;
        if (lower == QLatin1String("false") || lower == QLatin1String("0")) return false;
        return {};
    }
    if (type == QLatin1String("y")) {
        uint v = trimmed.toUInt(&ok);
        value = QVariant::fromValue(static_cast<uchar>(v));
        ok = ok && v <= 255;
    } else if (type == QLatin1String("n")) {
        value = QVariant::fromValue(trimmed.toShort(&ok));
    } else if (type == QLatin1String("q")) {
        value = QVariant::fromValue(trimmed.toUShort(&ok));
    } else if (type == QLatin1String("i")) {
        value = QVariant::fromValue(trimmed.toInt(&ok));
    } else if (type == QLatin1String("u")) {
        value = QVariant::fromValue(trimmed.toUInt(&ok));
    } else if (type == QLatin1String("x")) {
        value = QVariant::fromValue(trimmed.toLongLong(&ok));
    } else if (type == QLatin1String("t")) {
        value = QVariant::fromValue(trimmed.toULongLong(&ok));
    } else if (type == QLatin1String("d")) {
        value = QVariant::fromValue(trimmed.toDouble(&ok));
    } else if (type == QLatin1String("v")) {
        return QVariant::fromValue(QDBusVariant(text));
    }
    return ok ? value : QVariant();
}

BusCallResult failed(const QString& error) {
    return {BusCallStatus::Failed, error.toStdString()};
}

}  // namespace

std::optional<std::vector<QString>> declaredArgumentTypes(const QString& introspection,
                                                          const QString& interfaceName,
                                                          const QString& method) {
    QXmlStreamReader xml(introspection);
    bool inInterface = false;
    bool inMethod = false;
    std::vector<QString> types;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (xml.isStartElement()) {
            const auto attributes = xml.attributes();
            if (name == QLatin1String("interface")) {
                inInterface = attributes.value(QLatin1String("name")) == interfaceName;
            } else if (name == QLatin1String("method") && inInterface) {
                inMethod = attributes.value(QLatin1String("name")) == method;
            } else if (name == QLatin1String("arg") && inMethod &&
                       attributes.value(QLatin1String("direction")) != QLatin1String("out")) {
                types.push_back(attributes.value(QLatin1String("type")).toString());
            }
        } else if (xml.isEndElement()) {
            if (name == QLatin1String("method") && inMethod) return types;
            if (name == QLatin1String("interface")) inInterface = false;
        }
    }
    return std::nullopt;
}

BusCallResult SessionBus::callMethod(const std::string& busName, const std::string& objectPath,
                                     const std::string& interfaceMethod,
                                     const std::vector<std::string>& arguments) {
    const QString service = QString::fromStdString(busName);
    const QString path = QString::fromStdString(objectPath);
    const QString full = QString::fromStdString(interfaceMethod);
    const qsizetype dot = full.lastIndexOf(QLatin1Char('.'));
    const QString interfaceName = dot > 0 ? full.left(dot) : QString();
    const QString method = dot > 0 ? full.mid(dot + 1) : full;
    if (!validBusName(service)) return failed(QStringLiteral("invalid bus name: ") + service);
    if (!validObjectPath(path)) return failed(QStringLiteral("invalid object path: ") + path);
    if (!validInterfaceAndMethod(interfaceName, method))
        return failed(QStringLiteral("invalid interface.method: ") + full);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return {BusCallStatus::NoBus, bus.lastError().message().toStdString()};
    // Asking the bus first keeps an activatable but stopped service from being started.
    QDBusConnectionInterface* daemon = bus.interface();
    if (daemon && !daemon->isServiceRegistered(service).value())
        return {BusCallStatus::ServiceMissing, {}};

    QDBusMessage introspect = QDBusMessage::createMethodCall(
        service, path, QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    QDBusMessage described = bus.call(introspect, QDBus::Block, timeoutMs_);
    std::optional<std::vector<QString>> types;
    if (described.type() == QDBusMessage::ReplyMessage && !described.arguments().isEmpty())
        types = declaredArgumentTypes(described.arguments().constFirst().toString(), interfaceName,
                                      method);

    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interfaceName, method);
    QList<QVariant> values;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const QString text = QString::fromStdString(arguments[i]);
        // Undeclared methods (or a count that differs) get plain strings: the service decides.
        if (!types || types->size() != arguments.size()) {
            values.push_back(text);
            continue;
        }
        QVariant value = convertArgument(text, (*types)[i]);
        if (!value.isValid())
            return failed(QStringLiteral("argument %1 (\"%2\") does not fit type %3")
                              .arg(i + 1)
                              .arg(text, (*types)[i]));
        values.push_back(value);
    }
    call.setArguments(values);
    QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs_);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (reply.errorName() == kServiceUnknown) return {BusCallStatus::ServiceMissing, {}};
        return failed(reply.errorName() + QStringLiteral(": ") + reply.errorMessage());
    }
    return {BusCallStatus::Delivered, {}};
}

}  // namespace qv
