// "add": adds one task from field assignments named after the Schedule table's fields,
// through the running program when there is one.
#include <ostream>

#include "cli_command.h"
#include "core/shown_text.h"
#include "platform/clock.h"
#include "platform/dbus/program_bus_types.h"
#include "running_program.h"
#include "schedule/task_requests.h"
#include "store/table_catalog.h"

namespace qv::cli {
namespace {

// The assignments FIELD=VALUE; an error line and nullopt on the first that is not one.
std::optional<std::vector<TaskFieldValue>> splitAssignments(CliContext& context) {
    std::vector<TaskFieldValue> fields;
    for (const std::string& arg : context.args) {
        const std::size_t equals = arg.find('=');
        if (equals == std::string::npos || equals == 0) {
            context.fail(kExitUsage, quotedValue(arg) + " is not FIELD=VALUE");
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
    // An empty optional tells runAdd() to open the store directly. An exit code, even a failing
    // one, means the program was reached and the matter is settled.
    if (!program) return std::nullopt;
    // The fields travel as the texts that were typed, not as the record runAdd() built from them.
    QList<BusFieldValue> busFields;
    for (const auto& [field, value] : fields)
        busFields.push_back({QString::fromStdString(field), QString::fromStdString(value)});
    QDBusMessage reply;
    int exitCode = kExitOk;
    switch (program->call(context, "AddTask", {QVariant::fromValue(busFields)}, reply, exitCode)) {
        case RunningProgram::Outcome::NotReachable:
            return std::nullopt;
        // The program was reached but the call failed. Falling back to the store here would go
        // behind the back of a program that is using it, so the exit code is returned.
        case RunningProgram::Outcome::Failed:
            return exitCode;
        case RunningProgram::Outcome::Done:
            break;
    }
    const QList<QVariant> answer = reply.arguments();
    // The program's warnings come one a line.
    if (answer.size() >= 2)
        for (const QString& warning : answer[1].toString().split('\n', Qt::SkipEmptyParts))
            context.err << "quillvane-cli: warning: " << warning.toStdString() << "\n";
    // The identity is the only thing written to standard output, so a script can read it; warnings
    // go to the error stream. An answer without arguments prints 0.
    context.out << (answer.isEmpty() ? 0 : answer[0].toInt()) << '\n';
    return kExitOk;
}

// The fields are checked in this process first, so a bad one ends with the usage code before the
// program is called or a store is created. The running program is tried next, and the store is
// opened here only when it cannot be reached.
int runAdd(CliContext& context) {
    if (context.args.empty()) return context.fail(kExitUsage, "nothing to add (FIELD=VALUE ...)");
    const auto fields = splitAssignments(context);
    if (!fields) return kExitUsage;
    SystemClock clock;
    // Read once and used both for the defaults of the task and for adding it, so the two cannot
    // fall on different sides of a minute or of midnight.
    const Moment asked = clock.moment();
    ScheduleRecord task;
    // A returned text is the problem; an empty optional means that task has been filled in.
    if (const auto problem = taskFromFields(*fields, asked, task))
        return context.fail(kExitUsage, *problem);
    // Any value ends the command here, failures included, so the same task is not added a second
    // time through the store.
    if (const auto done = addThroughProgram(context, *fields)) return *done;
    Store store;
    if (!context.openOrCreateStore(store)) return kExitFailure;
    const AddedTask added = addRequestedTask(store, task, clock, asked);
    if (!added.error.empty()) return context.fail(kExitFailure, added.error);
    for (const std::string& warning : added.warnings)
        context.err << "quillvane-cli: warning: " << warning << "\n";
    context.out << added.id << '\n';
    return kExitOk;
}

// The help of "add": how to write fields, every field with its kind or options, and an
// example per schedule type.
std::string addHelp() {
    std::string help =
        "Fields are named as in the Schedule table (letter case ignored) and written\n"
        "FIELD=VALUE. Texts may not exceed their width (trailing blanks are cut) and hold valid\n"
        "UTF-8 without control characters (a memo may hold tabs and line ends); flags are 0 or\n"
        "1; dates YYYY-MM-DD from 1801-01-01 to 2099-12-31; times HH:MM or HH:MM:SS; a choice\n"
        "is one of its options, written exactly; a \"Custom\" task repeats every 1 to 999999\n"
        "units (SCH:Every). Fields not given take the defaults of a new task in the wizards:\n"
        "SCH:Date today, SCH:Time now, SCH:ScheduleType \"Day of Week\" with all seven days and\n"
        "SCH:EveryLast set, SCH:Warn 1, SCH:Every 1, SCH:EveryType \"hour(s)\", SCH:Category\n"
        "\"General\", SCH:TaskType \"None\"; everything else blank or zero. Naming one of the\n"
        "days (SCH:Sunday ... SCH:Saturday) or of the ordinals (SCH:Every1st ...\n"
        "SCH:LastDayofMonth) starts that set empty: only the ones named are set. SCH:ID is\n"
        "assigned.\n"
        "When Quillvane runs on the data folder, the task is added through it (its lists show\n"
        "the task at once); otherwise the store is opened directly, and a data folder or store\n"
        "that does not exist yet is created.\n"
        "As when a task is saved from its form, the task's excepted days and time range are\n"
        "applied to its first occurrence (which may add a one-off copy). A \"Once\" task in the\n"
        "past is added with a warning: it falls due as soon as the program runs.\n"
        "\nFields:\n";
    const TableDescriptor& table = scheduleTable();
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        const FieldDescriptor& field = table.fields[i];
        if (static_cast<int>(i) == table.identityField) continue;
        std::string what;
        switch (field.kind) {
            case FieldKind::Text:
            case FieldKind::ZeroText:
                what = field.options.empty()
                           ? "text of at most " +
                                 std::to_string(field.kind == FieldKind::ZeroText ? field.width - 1
                                                                                  : field.width) +
                                 " characters"
                           : fieldOptionList(field);
                break;
            case FieldKind::Byte:
                what = "flag, 0 or 1";
                break;
            case FieldKind::Int16:
            case FieldKind::Int32:
                what = "whole number";
                break;
            case FieldKind::Date:
                what = "date, YYYY-MM-DD";
                break;
            case FieldKind::Time:
                what = "time, HH:MM or HH:MM:SS";
                break;
        }
        help += "  " + field.name + "  " + what + "\n";
    }
    for (const MemoDescriptor& memo : table.memos) {
        help += "  " + memo.name + "  text of at most " + std::to_string(memo.maximum) + " bytes\n";
    }
    help +=
        "\nExamples, one per schedule type:\n"
        "  quillvane-cli add \"SCH:Description=Dentist\" \"SCH:TaskType=Display Message\" \\\n"
        "      SCH:ScheduleType=Once SCH:Date=2026-12-20 SCH:Time=15:00 \"SCH:Message=At 15:30\"\n"
        "  quillvane-cli add SCH:Description=Backup \"SCH:TaskType=Run Program\" \\\n"
        "      SCH:Command=/usr/local/bin/backup \"SCH:ScheduleType=Day of Week\" SCH:Monday=1 \\\n"
        "      SCH:Thursday=1 SCH:Time=18:00\n"
        "  quillvane-cli add SCH:Description=Rent \"SCH:TaskType=Display Message\" \\\n"
        "      \"SCH:ScheduleType=Day of Month\" SCH:Monday=1 SCH:Every1st=1 \\\n"
        "      SCH:Date=2027-01-04 SCH:Time=09:00      (the first Monday of each month)\n"
        "  quillvane-cli add SCH:Description=Invoices \"SCH:TaskType=Display Message\" \\\n"
        "      SCH:ScheduleType=Monthly SCH:Date=2026-12-15 SCH:Time=09:00\n"
        "  quillvane-cli add SCH:Description=Birthday \"SCH:TaskType=Display Message\" \\\n"
        "      SCH:ScheduleType=Yearly SCH:Date=2027-03-02 SCH:Time=08:00\n"
        "  quillvane-cli add SCH:Description=Stretch \"SCH:TaskType=Display Message\" \\\n"
        "      SCH:ScheduleType=Custom SCH:Every=90 \"SCH:EveryType=minute(s)\"\n";
    return help;
}

// The constant exists for its initialiser, which puts the command into the registry before main()
// runs.
const bool kRegistered = registerCommand(
    {"add", "FIELD=VALUE ...", "Adds one task under the next free identity and prints it.",
     addHelp(), runAdd});

}  // namespace
}  // namespace qv::cli
