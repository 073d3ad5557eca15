// "enable": sets SCH:Disabled of one stored task to 0, as "set TASK-ID SCH:Disabled=0" does.
#include "cli_command.h"
#include "core/shown_text.h"
#include "task_change.h"

namespace qv::cli {
namespace {

int runEnable(CliContext& context) {
    const auto id = taskIdArgument(context, "enable TASK-ID");
    if (!id) return kExitUsage;
    if (context.args.size() > 1)
        return context.fail(kExitUsage, "unexpected argument " + quotedValue(context.args[1]));
    return changeTask(context, *id, {{"SCH:Disabled", "0"}});
}

const bool kRegistered = registerCommand(
    {"enable", "TASK-ID", "Lets a stored task run again (SCH:Disabled=0).",
     "The same as \"set TASK-ID SCH:Disabled=0\": the change is stamped, goes through the\n"
     "running program when there is one, and exits 0, 1 (no such task, store refused) or 2.",
     runEnable});

}  // namespace
}  // namespace qv::cli
