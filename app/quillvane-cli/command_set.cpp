// "set": changes fields of one task with the checks of "add", through the running program when
// there is one, else in the store directly.
#include <charconv>
#include <cstdlib>
#include <ostream>

#include "cli_command.h"
#include "platform/clock.h"
#include "platform/dbus/program_bus_types.h"
#include "running_program.h"
#include "schedule/task_requests.h"

namespace qv::cli {
namespace {

void printWarnings(CliContext& context, const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings)
        context.err << "quillvane-cli: warning: " << warning << "\n";
}

// Through the program's bus interface; nullopt when the program cannot be reached.
std::optional<int> setThroughProgram(CliContext& context, std::int32_t id,
                                     const FieldAssignments& fields) {
    const auto program = RunningProgram::find(context.dataFolder);
    if (!program) return std::nullopt;
    QList<BusFieldValue> busFields;
    for (const auto& [field, value] : fields)
        busFields.push_back({QString::fromStdString(field), QString::fromStdString(value)});
    QDBusMessage reply;
    int exitCode = kExitOk;
    switch (program->call(context, "ChangeTask", {id, QVariant::fromValue(busFields)}, reply,
                          exitCode)) {
        case RunningProgram::Outcome::NotReachable:
            return std::nullopt;
        case RunningProgram::Outcome::Failed:
            return exitCode;
        case RunningProgram::Outcome::Done:
            break;
    }
    std::vector<std::string> warnings;
    if (!reply.arguments().isEmpty())
        for (const QString& line : reply.arguments()[0].toString().split('\n', Qt::SkipEmptyParts))
            warnings.push_back(line.toStdString());
    printWarnings(context, warnings);
    return kExitOk;
}

int runSet(CliContext& context) {
    std::int32_t id = 0;
    const std::string first = context.args.empty() ? std::string() : context.args.front();
    const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), id);
    if (error != std::errc() || end != first.data() + first.size() || id < 1)
        return context.fail(kExitUsage, "which task? (set TASK-ID FIELD=VALUE ...)");
    if (context.args.size() < 2)
        return context.fail(kExitUsage, "nothing to change (FIELD=VALUE ...)");
    const auto fields = splitAssignments(context, {context.args.begin() + 1, context.args.end()});
    if (!fields) return kExitUsage;
    // The checks of "add" before anything is asked of the program or the store.
    SystemClock clock;
    const Moment asked = clock.moment();
    ScheduleRecord probe;
    if (const auto problem = taskFromFields(*fields, asked, probe))
        return context.fail(kExitUsage, *problem);
    if (const auto done = setThroughProgram(context, id, *fields)) return *done;
    Store store;
    if (!context.openExistingStore(store)) return kExitFailure;
    const char* user = std::getenv("USER");
    const ChangedTask changed =
        changeRequestedTask(store, id, *fields, user ? user : "", clock, asked);
    if (!changed.error.empty())
        return context.fail(changed.badFields ? kExitUsage : kExitFailure, changed.error);
    printWarnings(context, changed.warnings);
    return kExitOk;
}

const bool kRegistered = registerCommand(
    {"set", "TASK-ID FIELD=VALUE ...", "Changes fields of one task.",
     "Fields are written as for \"add\" (see add --help) and checked the same way; fields\n"
     "not given keep their values. As when the task is saved from its form, the change is\n"
     "stamped and the task's excepted days and time range are applied to its first\n"
     "occurrence; the task is read and written in one transaction, so no other station's\n"
     "change is overwritten unseen. When Quillvane runs on the data folder, the change is\n"
     "made through it; otherwise in the store directly. Exits 0 when done (warnings on\n"
     "standard error), 1 when there is no such task or the store cannot be changed, 2 for bad\n"
     "arguments or values.",
     runSet});

}  // namespace
}  // namespace qv::cli
