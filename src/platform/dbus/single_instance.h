// One running Quillvane per data folder. The running program owns a bus name derived from the
// data folder's path on the session bus, and holds a lock on a file in the data folder (the
// guard that also works without a session bus, or when two starts reach one folder by two
// paths). A second start finds either and hands over to the running program instead.
#pragma once

#include <QString>
#include <string>

namespace qv {

// Where the running program answers on the session bus.
inline constexpr const char* kProgramObjectPath = "/org/quillvane/Quillvane";
inline constexpr const char* kProgramInterface = "org.quillvane.Quillvane1";
// The lock file in the data folder.
inline constexpr const char* kInstanceLockName = "quillvane.lock";

// The bus name of the program running on `dataFolder`: one per folder (after resolving
// symbolic links), valid as a D-Bus well-known name whatever characters the path holds.
QString programBusName(const std::string& dataFolder);

// Whether a program is running on `dataFolder` and owns its bus name.
bool programOnBus(const std::string& dataFolder);

class SingleInstance {
  public:
    enum class Claim {
        First,           // this process is the one: it owns the name (when there is a bus)
                         // and the lock
        AlreadyRunning,  // another process runs on the folder
        Failed,          // the lock file cannot be made (see message)
    };

    explicit SingleInstance(std::string dataFolder);
    // Gives up the name and the lock.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the folder's bus name and its lock file. `message` tells why on Failed.
    Claim claim(std::string* message);
    // For AlreadyRunning: asks the running program to bring its frame forward. False when it
    // cannot be reached on the bus (no session bus, or it is still starting).
    bool activateRunning() const;

  private:
    std::string dataFolder_;
    QString busName_;
    bool ownsName_ = false;
    int lockFd_ = -1;
};

}  // namespace qv
