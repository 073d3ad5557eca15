// The task monitor's view of the script queue and runner: loading a due task's script, one
// runner step per tick, and whether anything is queued.
#pragma once

#include <cstdint>

#include "schedule/monitor_handoffs.h"
#include "script/script_runner.h"
#include "store/store.h"

namespace qv {

class RunnerTaskScripts final : public TaskScripts {
  public:
    // `store` is the main store as opened on the thread that runs the monitor.
    RunnerTaskScripts(ScriptRunner& runner, Store& store) : runner_(runner), store_(store) {}

    void LoadTaskScript(std::int32_t taskId) override;
    void RunnerTick() override { runner_.RunnerTick(); }
    bool isEmpty() const override { return runner_.queue().isEmpty(); }

  private:
    ScriptRunner& runner_;
    Store& store_;
};

}  // namespace qv
