// The monitor's program start for due tasks: RunProgram on the task path (desktop open with
// its fallbacks, normal window, default priority, an error box when nothing could start).
#pragma once

#include "schedule/monitor_handoffs.h"
#include "script/run_program.h"

namespace qv {

class TaskProgramStarter final : public ProgramStart {
  public:
    explicit TaskProgramStarter(ProgramParts parts) : parts_(parts) {}

    bool RunProgram(std::string_view command, std::string_view folder, std::string_view operation,
                    std::int32_t taskId) override {
        RunProgramRequest request;
        request.command = std::string(command);
        request.folder = std::string(folder);
        request.operation = std::string(operation);
        request.taskId = taskId;
        request.createProcess = false;
        request.forceNormalWindow = true;
        request.useOpen = true;
        request.defaultPriority = true;
        return qv::RunProgram(parts_, request).scriptFollows;
    }

  private:
    ProgramParts parts_;
};

}  // namespace qv
