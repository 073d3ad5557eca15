// The monitor's hand-off to the script runner.
#include "script/runner_task_scripts.h"

#include "script/load_task_script.h"

namespace qv {

void RunnerTaskScripts::LoadTaskScript(std::int32_t taskId) {
    const RunnerParts& parts = runner_.parts();
    qv::LoadTaskScript(parts.queue, store_, parts.clock,
                       correctScriptingDelay(parts.settings.ScriptingDelay), parts.prompter,
                       taskId);
}

}  // namespace qv
