// The structures the running program's bus interface (org.quillvane.Quillvane1) passes, with
// their D-Bus marshalling.
#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>

namespace qv {

// (ss): a field of the Schedule table and its value as text.
struct BusFieldValue {
    QString field;
    QString value;
};

// (issssbs): identity, next occurrence "YYYY-MM-DD HH:MM:SS", task type, schedule type,
// description, disabled, category.
struct BusTaskSummary {
    qint32 id = 0;
    QString next;
    QString taskType;
    QString scheduleType;
    QString description;
    bool disabled = false;
    QString category;
};

// Registers the types with Qt's D-Bus marshalling; call before the first call or export.
void registerProgramBusTypes();

QDBusArgument& operator<<(QDBusArgument& argument, const BusFieldValue& value);
const QDBusArgument& operator>>(const QDBusArgument& argument, BusFieldValue& value);
QDBusArgument& operator<<(QDBusArgument& argument, const BusTaskSummary& value);
const QDBusArgument& operator>>(const QDBusArgument& argument, BusTaskSummary& value);

}  // namespace qv

Q_DECLARE_METATYPE(qv::BusFieldValue)
Q_DECLARE_METATYPE(qv::BusTaskSummary)
