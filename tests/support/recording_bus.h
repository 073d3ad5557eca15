// Session bus for tests: remembers every method call, each of them delivered.
#pragma once

#include <string>
#include <vector>

#include "platform/bus.h"

namespace qv::test {

class RecordingBus final : public Bus {
  public:
    struct Call {
        std::string busName, objectPath, method;
        std::vector<std::string> arguments;
    };
    std::vector<Call> calls;
    BusCallResult callMethod(const std::string& busName, const std::string& objectPath,
                             const std::string& interfaceMethod,
                             const std::vector<std::string>& arguments) override {
        calls.push_back({busName, objectPath, interfaceMethod, arguments});
        return {BusCallStatus::Delivered, {}};
    }
};

}  // namespace qv::test
