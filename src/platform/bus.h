// Calls into other programs on the session bus: the system's way of sending a command to a
// running application (the script's "DDE" action).
#pragma once

#include <string>
#include <vector>

namespace qv {

enum class BusCallStatus {
    Delivered,       // the method ran (its reply, if any, is ignored)
    ServiceMissing,  // no such bus name on the session bus: ignored by callers
    NoBus,           // no session bus to talk to
    Failed,          // bad names, unknown method, wrong arguments, error reply or time-out
};

struct [[nodiscard]] BusCallResult {
    BusCallStatus status = BusCallStatus::Failed;
    std::string error;  // the bus's error name and text, for Failed
};

class Bus {
  public:
    virtual ~Bus() = default;

    // Calls `interfaceMethod` ("org.example.Iface.Method": interface, dot, method) on the
    // object `objectPath` of `busName` with the arguments. Arguments are strings, converted to
    // numbers or booleans where the object's introspection says the method takes them. Waits
    // for the reply at most a few seconds. A service that is not running gives ServiceMissing
    // without starting it; every other failure gives Failed with the error. Nothing is shown.
    virtual BusCallResult callMethod(const std::string& busName, const std::string& objectPath,
                                     const std::string& interfaceMethod,
                                     const std::vector<std::string>& arguments) = 0;
};

}  // namespace qv
