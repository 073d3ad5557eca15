// The running program on the session bus, for the commands that change or list tasks.
#include "running_program.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>

#include "platform/dbus/program_bus_types.h"
#include "platform/dbus/single_instance.h"

namespace qv::cli {
namespace {

// Longer than the program's own store busy timeout, so its answer arrives first.
constexpr int kReplyTimeoutMs = 30000;

// QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these need
// static storage rather than a place on the stack of find.
int applicationArgc = 1;
char applicationName[] = "quillvane-cli";
char* applicationArgv[] = {applicationName, nullptr};

}  // namespace

std::unique_ptr<RunningProgram> RunningProgram::find(const std::string& dataFolder) {
    std::unique_ptr<QCoreApplication> application;
    // Made before the bus is first asked. When no program is found, this local owner ends the
    // application on return; otherwise it passes to the new object.
    if (QCoreApplication::instance() == nullptr)
        application = std::make_unique<QCoreApplication>(applicationArgc, applicationArgv);
    if (!programOnBus(dataFolder)) return nullptr;
    registerProgramBusTypes();
    // The constructor is private, which make_unique could not reach.
    return std::unique_ptr<RunningProgram>(
        new RunningProgram(std::move(application), programBusName(dataFolder)));
}

RunningProgram::RunningProgram(std::unique_ptr<QCoreApplication> application, QString busName)
    : application_(std::move(application)), busName_(std::move(busName)) {}

RunningProgram::~RunningProgram() = default;

RunningProgram::Outcome RunningProgram::call(CliContext& context, const QString& method,
                                             const QList<QVariant>& arguments, QDBusMessage& reply,
                                             int& exitCode) const {
    QDBusMessage message =
        QDBusMessage::createMethodCall(busName_, kProgramObjectPath, kProgramInterface, method);
    message.setArguments(arguments);
    // Blocks the calling thread until the answer or the timeout; a timeout comes back as an error
    // reply.
    reply = QDBusConnection::sessionBus().call(message, QDBus::Block, kReplyTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) return Outcome::Done;
    const QDBusError::ErrorType error = QDBusError(reply).type();
    // These errors mean that nothing received the call, so no error line is written, exitCode is
    // left alone and the caller may turn to the store. A timeout is not among them: the program
    // may still carry the request out, and doing it again on the store could do it twice.
    if (error == QDBusError::ServiceUnknown || error == QDBusError::UnknownObject ||
        error == QDBusError::UnknownInterface)
        return Outcome::NotReachable;
    exitCode = error == QDBusError::InvalidArgs ? kExitUsage : kExitFailure;
    context.fail(exitCode, reply.errorMessage().toStdString());
    return Outcome::Failed;
}

}  // namespace qv::cli
