// D-Bus marshalling of the program interface's structures.
#include "platform/dbus/program_bus_types.h"

#include <QDBusMetaType>

namespace qv {

void registerProgramBusTypes() {
    qDBusRegisterMetaType<BusFieldValue>();
    qDBusRegisterMetaType<QList<BusFieldValue>>();
    qDBusRegisterMetaType<BusTaskSummary>();
    qDBusRegisterMetaType<QList<BusTaskSummary>>();
}

QDBusArgument& operator<<(QDBusArgument& argument, const BusFieldValue& value) {
    argument.beginStructure();
    argument << value.field << value.value;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BusFieldValue& value) {
    argument.beginStructure();
    argument >> value.field >> value.value;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const BusTaskSummary& value) {
    argument.beginStructure();
    argument << value.id << value.next << value.taskType << value.scheduleType << value.description
             << value.disabled << value.category;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, BusTaskSummary& value) {
    argument.beginStructure();
    argument >> value.id >> value.next >> value.taskType >> value.scheduleType >>
        value.description >> value.disabled >> value.category;
    argument.endStructure();
    return argument;
}

}  // namespace qv
