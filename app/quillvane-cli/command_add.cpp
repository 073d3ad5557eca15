// "add": adds one task from field assignments named after the Schedule table's fields,
// through the running program when there is one.
#include <ostream>

#include "cli_command.h"
#include "platform/clock.h"
#include "platform/dbus/program_bus_types.h"
#include "running_program.h"
#include "schedule/task_requests.h"

namespace qv::cli {
namespace {

constexpr const char* kDateMismatch = "Date given does not match schedule type.";

// The assignments FIELD=VALUE; an error line and nullopt on the first that is not one.
std::optional<std::vector<TaskFieldValue>> splitAssignments(CliContext& context) {
    std::vector<TaskFieldValue> fields;
    for (const std::string& arg : context.args) {
        const std::size_t equals = arg.find('=');
        if (equals == std::string::npos || equals == 0) {
            context.fail(kExitUsage, "\"" + arg + "\" is not FIELD=VALUE");
            return std::nullopt;
        }
        fields.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
    }
    return fields;
}

// Through the program's bus interface; nullopt when the program cannot be reached.
std::optional<int> addThroughProgram(CliContext& context,
                                     const std::vector<TaskFieldValue>& fields) {
    const auto program = RunningProgram::find(context.dataFolder);
    if (!program) return std::nullopt;
    QList<BusFieldValue> busFields;
    for (const auto& [field, value] : fields)
        busFields.push_back({QString::fromStdString(field), QString::fromStdString(value)});
    QDBusMessage reply;
    int exitCode = kExitOk;
    switch (program->call(context, "AddTask", {QVariant::fromValue(busFields)}, reply, exitCode)) {
        case RunningProgram::Outcome::NotReachable:
            return std::nullopt;
        case RunningProgram::Outcome::Failed:
            return exitCode;
        case RunningProgram::Outcome::Done:
            break;
    }
    const QList<QVariant> answer = reply.arguments();
    if (answer.size() >= 2 && !answer[1].toString().isEmpty())
        context.err << "quillvane-cli: warning: " << answer[1].toString().toStdString() << "\n";
    context.out << (answer.isEmpty() ? 0 : answer[0].toInt()) << '\n';
    return kExitOk;
}

int runAdd(CliContext& context) {
    if (context.args.empty()) return context.fail(kExitUsage, "nothing to add (FIELD=VALUE ...)");
    const auto fields = splitAssignments(context);
    if (!fields) return kExitUsage;
    ScheduleRecord task;
    if (const auto problem = taskFromFields(*fields, task))
        return context.fail(kExitUsage, *problem);
    if (const auto done = addThroughProgram(context, *fields)) return *done;
    Store store;
    if (!context.openExistingStore(store)) return kExitFailure;
    SystemClock clock;
    const AddedTask added = addRequestedTask(store, task, clock);
    if (!added.error.empty()) return context.fail(kExitFailure, added.error);
    if (added.dateMismatch) context.err << "quillvane-cli: warning: " << kDateMismatch << "\n";
    context.out << added.id << '\n';
    return kExitOk;
}

const bool kRegistered = registerCommand(
    {"add", "FIELD=VALUE ...", "Adds one task under the next free identity and prints it.",
     "Fields are named as in the Schedule table, for example:\n"
     "  quillvane-cli add SCH:Description=Backup SCH:TaskType=\"Run Program\" \\\n"
     "      SCH:Command=/usr/local/bin/backup \"SCH:ScheduleType=Day of Month\" SCH:Monday=1 \\\n"
     "      SCH:Every1st=1 SCH:Date=2026-12-14 SCH:Time=09:30\n"
     "Every field can be set, and the message as SCH:Message. Texts are cut of trailing\n"
     "blanks and may not exceed their width; flags are 0 or 1; dates YYYY-MM-DD; times HH:MM\n"
     "or HH:MM:SS. Fields not given are blank or zero; SCH:Category is \"General\" unless\n"
     "given. SCH:ID is assigned. As when a task is saved from its form, the task's excepted\n"
     "days and time range are applied to its first occurrence (which may add a one-off copy).\n"
     "When Quillvane runs on the data folder, the task is added through it (its lists show\n"
     "the task at once); otherwise the store is opened directly.",
     runAdd});

}  // namespace
}  // namespace qv::cli
