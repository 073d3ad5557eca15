// "tasks": lists the tasks of the store, one tab-separated line each.
#include <ostream>

#include "cli_command.h"
#include "core/fixed_text.h"
#include "store/table.h"

namespace qv::cli {
namespace {

int runTasks(CliContext& context) {
    bool all = false;
    for (const std::string& arg : context.args) {
        if (arg == "--all")
            all = true;
        else
            return context.fail(kExitUsage, "unexpected argument \"" + arg + "\"");
    }
    Store store;
    if (!context.openExistingStore(store)) return kExitFailure;
    if (!store.tableExists(scheduleTable())) return kExitOk;
    Table<ScheduleRecord> tasks(store);
    // The enabled tasks in the monitor's order; every task by identity with --all, since the
    // date key leaves out tasks without a date.
    if (tasks.open() != StoreCode::Ok ||
        tasks.set(all ? ScheduleKey::KeyID : ScheduleKey::KeyDateEnabled) != StoreCode::Ok)
        return context.fail(kExitFailure, "cannot read the tasks: " + store.lastError().describe());
    StoreCode code;
    while ((code = tasks.next()) == StoreCode::Ok) {
        const ScheduleRecord& task = tasks.record();
        if (task.Disabled && !all) {
            code = StoreCode::NoRecord;  // the disabled ones follow the enabled ones
            break;
        }
        context.out << task.ID << '\t' << isoDate(task.Date) << ' ' << isoTime(task.Time) << '\t'
                    << withoutTrailingBlanks(task.TaskType) << '\t'
                    << withoutTrailingBlanks(task.ScheduleType) << '\t'
                    << withoutTrailingBlanks(task.Description)
                    << (task.Disabled ? "\tdisabled" : "") << '\n';
    }
    if (code != StoreCode::NoRecord)
        return context.fail(kExitFailure, "cannot read the tasks: " + store.lastError().describe());
    return kExitOk;
}

const bool kRegistered = registerCommand(
    {"tasks", "[--all]", "Lists the enabled tasks, the next one first.",
     "One line per task, fields separated by tabs: identity, next date and time, task type,\n"
     "schedule type, description. With --all, every task in the order of its identity,\n"
     "tasks without a date, disabled tasks and history records included (the last two marked\n"
     "\"disabled\" in a sixth field). Exits 0 when the list is complete, 1 when the store\n"
     "cannot be read.",
     runTasks});

}  // namespace
}  // namespace qv::cli
