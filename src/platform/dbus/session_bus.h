// The Bus on Linux: method calls on the D-Bus session bus, with string arguments converted to
// the types the called object's introspection declares.
#pragma once

#include <QString>
#include <optional>

#include "platform/bus.h"

namespace qv {

class SessionBus final : public Bus {
  public:
    BusCallResult callMethod(const std::string& busName, const std::string& objectPath,
                             const std::string& interfaceMethod,
                             const std::vector<std::string>& arguments) override;

    // How long a call waits for its reply, in milliseconds.
    void setReplyTimeout(int ms) { timeoutMs_ = ms; }

  private:
    int timeoutMs_ = 5000;
};

// The D-Bus signatures of the input arguments of `interfaceName`.`method` in an introspection
// document; nothing when the document does not declare that method.
std::optional<std::vector<QString>> declaredArgumentTypes(const QString& introspection,
                                                          const QString& interfaceName,
                                                          const QString& method);

}  // namespace qv
