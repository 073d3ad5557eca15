// "disable": sets SCH:Disabled of one stored task to 1, as "set TASK-ID SCH:Disabled=1" does.
#include "cli_command.h"
#include "core/shown_text.h"
#include "task_change.h"

namespace qv::cli {
namespace {

int runDisable(CliContext& context) {
    const auto id = taskIdArgument(context, "disable TASK-ID");
    if (!id) return kExitUsage;
    if (context.args.size() > 1)
        return context.fail(kExitUsage, "unexpected argument " + quotedValue(context.args[1]));
    return changeTask(context, *id, {{"SCH:Disabled", "1"}});
}

const bool kRegistered = registerCommand(
    {"disable", "TASK-ID", "Keeps a stored task from running (SCH:Disabled=1).",
     "The same as \"set TASK-ID SCH:Disabled=1\": the change is stamped, goes through the\n"
     "running program when there is one, and exits 0, 1 (no such task, store refused) or 2.",
     runDisable});

}  // namespace
}  // namespace qv::cli
