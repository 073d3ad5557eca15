// One running Quillvane per data folder: bus name plus lock file.
#include "platform/dbus/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace qv {
namespace {

// How long a second start waits for the running program to answer.
constexpr int kActivateTimeoutMs = 5000;

std::string canonicalFolder(const std::string& dataFolder) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(dataFolder, error);
    return error ? dataFolder : resolved.string();
}

}  // namespace

QString programBusName(const std::string& dataFolder) {
    // A path may hold any byte; a digest of it is a valid name element once it starts with
    // a letter.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(canonicalFolder(dataFolder)),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(32);
    return QStringLiteral("org.quillvane.Quillvane.f") + QString::fromLatin1(digest);
}

bool programOnBus(const std::string& dataFolder) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || bus.interface() == nullptr) return false;
    return bus.interface()->isServiceRegistered(programBusName(dataFolder)).value();
}

SingleInstance::SingleInstance(std::string dataFolder)
    : dataFolder_(std::move(dataFolder)), busName_(programBusName(dataFolder_)) {}

SingleInstance::~SingleInstance() {
    if (ownsName_) QDBusConnection::sessionBus().unregisterService(busName_);
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

SingleInstance::Claim SingleInstance::claim(std::string* message) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() != nullptr) {
        const auto reply =
            bus.interface()->registerService(busName_, QDBusConnectionInterface::DontQueueService,
                                             QDBusConnectionInterface::DontAllowReplacement);
        if (reply.isValid() && reply.value() != QDBusConnectionInterface::ServiceRegistered)
            return Claim::AlreadyRunning;
        ownsName_ = reply.isValid();
    }
    // Close-on-exec: programs the tasks start must not inherit the lock and keep it after
    // the program has ended.
    const std::string path = canonicalFolder(dataFolder_) + "/" + kInstanceLockName;
    lockFd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        if (message) *message = "Cannot create " + path + ": " + std::strerror(errno);
        return Claim::Failed;
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(lockFd_);
        lockFd_ = -1;
        if (error == EWOULDBLOCK) return Claim::AlreadyRunning;
        if (message) *message = "Cannot lock " + path + ": " + std::strerror(error);
        return Claim::Failed;
    }
    // The holder's process id, for a person wondering who holds the folder.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(lockFd_, 0) == 0 && ::write(lockFd_, pid.data(), pid.size()) < 0) {
        // The lock itself is what counts; the process id is only informative.
    }
    return Claim::First;
}

bool SingleInstance::activateRunning() const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        busName_, kProgramObjectPath, kProgramInterface, QStringLiteral("Activate"));
    return bus.call(call, QDBus::Block, kActivateTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

}  // namespace qv
