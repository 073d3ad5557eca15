// The running program's interface on the session bus.
#include "program_bus_service.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include "platform/dbus/single_instance.h"
#include "shell/ui/main_frame.h"

namespace qv {

std::unique_ptr<ProgramBusService> ProgramBusService::attach(MainFrame& frame) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return nullptr;
    std::unique_ptr<ProgramBusService> service(new ProgramBusService(frame));
    if (!bus.registerObject(kProgramObjectPath, service.get(),
                            QDBusConnection::ExportScriptableSlots))
        return nullptr;
    return service;
}

ProgramBusService::ProgramBusService(MainFrame& frame) : frame_(frame) {}

ProgramBusService::~ProgramBusService() {
    QDBusConnection::sessionBus().unregisterObject(kProgramObjectPath);
}

bool ProgramBusService::callerAllowed() {
    // A session bus may be shared beyond its user (a bus address handed to another account,
    // a daemon configured to allow anonymous peers): the caller's user decides.
    const QDBusConnectionInterface* bus = connection().interface();
    const auto uid = bus ? bus->serviceUid(message().service()) : QDBusReply<uint>();
    if (uid.isValid() && uid.value() == ::getuid()) return true;
    sendErrorReply(QDBusError::AccessDenied, "Quillvane accepts calls only from its own user.");
    return false;
}

void ProgramBusService::Activate() {
    if (!callerAllowed()) return;
    if (frame_.isInTray() || frame_.isMinimized()) {
        frame_.restoreFromMinimized();
    } else {
        frame_.show();
        frame_.raise();
        frame_.activateWindow();
    }
}

}  // namespace qv
