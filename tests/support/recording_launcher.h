// Program launcher for tests: remembers every start, shell open and end asked of it; every
// start succeeds and runs until `status` says otherwise.
#pragma once

#include <string>
#include <vector>

#include "platform/launcher.h"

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

}  // namespace qv::test
