// "tasks": lists the tasks of the store, one tab-separated line each (or one JSON array),
// through the running program when there is one.
#include <ostream>
#include <vector>

#include <QDBusArgument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli_command.h"
#include "core/shown_text.h"
#include "platform/dbus/program_bus_types.h"
#include "running_program.h"
#include "schedule/task_requests.h"

namespace qv::cli {
namespace {

// Texts escaped: a tab, line end or terminal control in a stored text stays inside its field.
void printLines(std::ostream& out, const std::vector<TaskSummary>& tasks) {
    for (const TaskSummary& task : tasks)
        out << task.id << '\t' << task.next << '\t' << escapedText(task.taskType) << '\t'
            << escapedText(task.scheduleType) << '\t' << escapedText(task.category) << '\t'
            << escapedText(task.description) << (task.disabled ? "\tdisabled" : "") << '\n';
}

// JSON strings carry any text as it is stored (JSON escapes what it must).
void printJson(std::ostream& out, const std::vector<TaskSummary>& tasks) {
    QJsonArray list;
    for (const TaskSummary& task : tasks)
        list.append(QJsonObject{{"id", task.id},
                                {"next", QString::fromStdString(task.next)},
                                {"taskType", QString::fromStdString(task.taskType)},
                                {"scheduleType", QString::fromStdString(task.scheduleType)},
                                {"category", QString::fromStdString(task.category)},
                                {"description", QString::fromStdString(task.description)},
                                {"disabled", task.disabled}});
    out << QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString() << '\n';
}

// Through the program's bus interface; nullopt when the program cannot be reached.
std::optional<int> listThroughProgram(CliContext& context, bool all,
                                      std::vector<TaskSummary>& listed) {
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
        listed.push_back({task.id, task.next.toStdString(), task.taskType.toStdString(),
                          task.scheduleType.toStdString(), task.category.toStdString(),
                          task.description.toStdString(), task.disabled});
    return kExitOk;
}

int runTasks(CliContext& context) {
    bool all = false;
    bool json = false;
    for (const std::string& arg : context.args) {
        if (arg == "--all")
            all = true;
        else if (arg == "--json")
            json = true;
        else
            return context.fail(kExitUsage, "unexpected argument " + quotedValue(arg));
    }
    std::vector<TaskSummary> tasks;
    const auto print = [&] {
        json ? printJson(context.out, tasks) : printLines(context.out, tasks);
        return kExitOk;
    };
    if (const auto done = listThroughProgram(context, all, tasks))
        return *done == kExitOk ? print() : *done;
    Store store;
    if (!context.openStoreForReading(store)) return kExitFailure;
    const auto failed = forEachTask(
        store, all, [&tasks](const ScheduleRecord& task) { tasks.push_back(summarizeTask(task)); });
    if (failed) return context.fail(kExitFailure, *failed);
    return print();
}

const bool kRegistered = registerCommand(
    {"tasks", "[--all] [--json]", "Lists the enabled tasks, the next one first.",
     "One line per task, fields separated by tabs: identity, next date and time, task type,\n"
     "schedule type, category, description. A tab, line end or other control character in a\n"
     "text is written \\t, \\n, \\r or \\xHH (\\uHHHH), a backslash \\\\, a byte that is not\n"
     "UTF-8 \\xHH. With --all, every task in the order of its identity, tasks without a date,\n"
     "disabled tasks and history records included (the last two marked \"disabled\" in a\n"
     "seventh field). When Quillvane runs on the data folder, the list comes from it;\n"
     "otherwise from the store directly. With --json, one JSON array of objects with the\n"
     "fields id, next, taskType, scheduleType, category, description and disabled. Exits 0\n"
     "when the list is complete, 1 when the tasks cannot be read.",
     runTasks});

}  // namespace
}  // namespace qv::cli
