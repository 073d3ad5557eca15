// "remove": removes one stored task as its list's Delete does.
#include "cli_command.h"
#include "core/shown_text.h"
#include "task_change.h"

namespace qv::cli {
namespace {

// Accepts exactly one task identity and leaves the removal itself, with its exit status, to
// removeTask. The arguments are fully checked first, so a wrong command line never gets as far as
// the task.
int runRemove(CliContext& context) {
    const auto id = taskIdArgument(context, "remove TASK-ID");
    if (!id) return kExitUsage;
    // "remove 5 6" is refused as a whole: task 5 isn't removed before the 6 is found.
    if (context.args.size() > 1)
        return context.fail(kExitUsage, "unexpected argument " + quotedValue(context.args[1]));
    return removeTask(context, *id);
}

const bool kRegistered = registerCommand(
    {"remove", "TASK-ID", "Removes a stored task with its script items.",
     "As Delete in the task lists: the task goes with its script items and contact links, in\n"
     "one transaction, and so does the one-off copy made for an occurrence of it moved by an\n"
     "excepted day. When Quillvane runs on the data folder, the task is removed through it.\n"
     "Exits 0 when the task was removed, 1 when there is no such task or the store refused,\n"
     "2 for bad arguments.",
     runRemove});

}  // namespace
}  // namespace qv::cli
