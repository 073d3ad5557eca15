// Recording fakes of the launcher and the bus for runner tests, with the shared recording
// desktop and event log of tests/support.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/bus.h"
#include "platform/clock.h"
#include "platform/launcher.h"
#include "recording_desktop.h"
#include "recording_log.h"
#include "script/send_keys.h"

namespace qv::test {

class RecordingLauncher final : public Launcher {
  public:
    std::vector<StartRequest> starts;
    std::vector<std::string> ended;
    ProcessStatus status;  // what lastProcessStatus() reports

    StartResult startProgram(const StartRequest& request) override {
        starts.push_back(request);
        status = {ProcessState::Running, 0};
        return {true, 5000 + static_cast<int>(starts.size()), 0, true};
    }
    ProcessStatus lastProcessStatus() override { return status; }
    int shellOpen(const std::string&, const std::string& file, const std::vector<std::string>&,
                  const std::string&, WindowMode) override {
        starts.push_back({file, {}, {}, ProcessPriority::Normal, WindowMode::Normal});
        return kShellOk;
    }
    int endProcesses(const std::string& executable) override {
        ended.push_back(executable);
        return 1;
    }
};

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

// Moves a settable clock on to the moment the keys wait for, so no test waits for real.
class ClockPacer final : public KeyPacer {
  public:
    explicit ClockPacer(ManualClock& clock) : clock_(clock) {}
    void waitUntil(Time target) override {
        if (target > clock_.now()) clock_.set(clock_.today(), target);
    }

  private:
    ManualClock& clock_;
};

}  // namespace qv::test
