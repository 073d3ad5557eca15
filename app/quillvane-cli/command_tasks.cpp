// "tasks": lists the tasks of the store, one tab-separated line each, through the running
// program when there is one.
#include <ostream>

#include <QDBusArgument>

#include "cli_command.h"
#include "core/shown_text.h"
#include "platform/dbus/program_bus_types.h"
#include "running_program.h"
#include "schedule/task_requests.h"

namespace qv::cli {
namespace {

// Texts escaped: a tab, line end or terminal control in a stored text stays inside its field.
void printTask(std::ostream& out, const TaskSummary& task) {
    out << task.id << '\t' << task.next << '\t' << escapedText(task.taskType) << '\t'
        << escapedText(task.scheduleType) << '\t' << escapedText(task.description)
        << (task.disabled ? "\tdisabled" : "") << '\n';
}

// Through the program's bus interface; nullopt when the program cannot be reached.
std::optional<int> listThroughProgram(CliContext& context, bool all) {
    const auto program = RunningProgram::find(context.dataFolder);
    if (!program) return std::nullopt;
    QDBusMessage reply;
    int exitCode = kExitOk;
    switch (program->call(context, "ListTasks", {all}, reply, exitCode)) {
        case RunningProgram::Outcome::NotReachable:
            return std::nullopt;
        case RunningProgram::Outcome::Failed:
            return exitCode;
        case RunningProgram::Outcome::Done:
            break;
    }
    QList<BusTaskSummary> tasks;
    if (!reply.arguments().isEmpty()) reply.arguments().first().value<QDBusArgument>() >> tasks;
    for (const BusTaskSummary& task : tasks)
        printTask(context.out,
                  {task.id, task.next.toStdString(), task.taskType.toStdString(),
                   task.scheduleType.toStdString(), task.description.toStdString(), task.disabled});
    return kExitOk;
}

int runTasks(CliContext& context) {
    bool all = false;
    for (const std::string& arg : context.args) {
        if (arg == "--all")
            all = true;
        else
            return context.fail(kExitUsage, "unexpected argument " + quotedValue(arg));
    }
    if (const auto done = listThroughProgram(context, all)) return *done;
    Store store;
    if (!context.openStoreForReading(store)) return kExitFailure;
    const auto failed = forEachTask(store, all, [&context](const ScheduleRecord& task) {
        printTask(context.out, summarizeTask(task));
    });
    if (failed) return context.fail(kExitFailure, *failed);
    return kExitOk;
}

const bool kRegistered = registerCommand(
    {"tasks", "[--all]", "Lists the enabled tasks, the next one first.",
     "One line per task, fields separated by tabs: identity, next date and time, task type,\n"
     "schedule type, description. A tab, line end or other control character in a text is\n"
     "written \\t, \\n, \\r or \\xHH (\\uHHHH), a backslash \\\\, a byte that is not UTF-8\n"
     "\\xHH. With --all, every task in the order of its identity, tasks without a date,\n"
     "disabled tasks and history records included (the last two marked \"disabled\" in a\n"
     "sixth field). When Quillvane runs on the data folder, the list comes from it; otherwise\n"
     "from the store directly. Exits 0 when the list is complete, 1 when the tasks cannot be\n"
     "read.",
     runTasks});

}  // namespace
}  // namespace qv::cli
