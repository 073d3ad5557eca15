// "tasks": lists the tasks of the store, one tab-separated line each or one JSON document,
// through the running program when there is one.
#include <ostream>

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
void printTask(std::ostream& out, const TaskSummary& task) {
    out << task.id << '\t' << task.next << '\t' << escapedText(task.taskType) << '\t'
        << escapedText(task.scheduleType) << '\t' << escapedText(task.category) << '\t'
        << escapedText(task.description) << (task.disabled ? "\tdisabled" : "") << '\n';
}

QJsonObject jsonTask(const TaskSummary& task) {
    return {{"id", task.id},
            {"next", QString::fromStdString(task.next)},
            {"taskType", QString::fromStdString(task.taskType)},
            {"scheduleType", QString::fromStdString(task.scheduleType)},
            {"category", QString::fromStdString(task.category)},
            {"description", QString::fromStdString(task.description)},
            {"disabled", task.disabled}};
}

// Lines are written as the tasks come; the JSON document once the list is complete.
class TaskPrinter {
  public:
    TaskPrinter(std::ostream& out, bool json) : out_(out), json_(json) {}
    void add(const TaskSummary& task) {
        if (json_)
            tasks_.append(jsonTask(task));
        else
            printTask(out_, task);
    }
    void finish() {
        if (json_) out_ << QJsonDocument(tasks_).toJson(QJsonDocument::Indented).toStdString();
    }

  private:
    std::ostream& out_;
    bool json_;
    QJsonArray tasks_;
};

// Through the program's bus interface; nullopt when the program cannot be reached.
std::optional<int> listThroughProgram(CliContext& context, bool all, TaskPrinter& printer) {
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
        printer.add({task.id, task.next.toStdString(), task.taskType.toStdString(),
                     task.scheduleType.toStdString(), task.description.toStdString(), task.disabled,
                     task.category.toStdString()});
    printer.finish();
    return kExitOk;
}

int runTasks(CliContext& context) {
    bool all = false, json = false;
    for (const std::string& arg : context.args) {
        if (arg == "--all")
            all = true;
        else if (arg == "--json")
            json = true;
        else
            return context.fail(kExitUsage, "unexpected argument " + quotedValue(arg));
    }
    TaskPrinter printer(context.out, json);
    if (const auto done = listThroughProgram(context, all, printer)) return *done;
    Store store;
    if (!context.openStoreForReading(store)) return kExitFailure;
    const auto failed = forEachTask(
        store, all, [&printer](const ScheduleRecord& task) { printer.add(summarizeTask(task)); });
    if (failed) return context.fail(kExitFailure, *failed);
    printer.finish();
    return kExitOk;
}

const bool kRegistered = registerCommand(
    {"tasks", "[--all] [--json]", "Lists the enabled tasks, the next one first.",
     "One line per task, fields separated by tabs: identity, next date and time, task type,\n"
     "schedule type, category, description. A tab, line end or other control character in a\n"
     "text is written \\t, \\n, \\r or \\xHH (\\uHHHH), a backslash \\\\, a byte that is not\n"
     "UTF-8 \\xHH. With --all, every task in the order of its identity, tasks without a date,\n"
     "disabled tasks and history records included (the last two marked \"disabled\" in a\n"
     "seventh field). With --json, one JSON document instead: an array with an object per\n"
     "task, {\"id\", \"next\", \"taskType\", \"scheduleType\", \"category\", \"description\",\n"
     "\"disabled\"} (a byte of a stored text that is not UTF-8 becomes U+FFFD); nothing is\n"
     "written when the list cannot be read. When Quillvane runs on the data folder, the list\n"
     "comes from it; otherwise from the store directly. Exits 0 when the list is complete, 1\n"
     "when the tasks cannot be read.",
     runTasks});

}  // namespace
}  // namespace qv::cli
