// Changing and removing a task, through the running program or on the store.
#include "task_change.h"

#include <charconv>
#include <ostream>

#include "core/shown_text.h"
#include "platform/clock.h"
#include "platform/dbus/program_bus_types.h"
#include "running_program.h"

namespace qv::cli {
namespace {

// Through the program's bus interface; nullopt when the program cannot be reached.
std::optional<int> callProgram(CliContext& context, const QString& method,
                               const QList<QVariant>& arguments) {
    const auto program = RunningProgram::find(context.dataFolder);
    if (!program) return std::nullopt;
    QDBusMessage reply;
    int exitCode = kExitOk;
    switch (program->call(context, method, arguments, reply, exitCode)) {
        case RunningProgram::Outcome::NotReachable:
            return std::nullopt;
        case RunningProgram::Outcome::Failed:
            return exitCode;
        case RunningProgram::Outcome::Done:
            break;
    }
    // The program's warnings come one a line.
    const QList<QVariant> answer = reply.arguments();
    if (!answer.isEmpty())
        for (const QString& warning : answer[0].toString().split('\n', Qt::SkipEmptyParts))
            context.err << "quillvane-cli: warning: " << warning.toStdString() << "\n";
    return kExitOk;
}

int reportChange(CliContext& context, const TaskChange& change) {
    switch (change.result) {
        case TaskChange::Result::Done:
            for (const std::string& warning : change.warnings)
                context.err << "quillvane-cli: warning: " << warning << "\n";
            return kExitOk;
        case TaskChange::Result::BadField:
            return context.fail(kExitUsage, change.error);
        case TaskChange::Result::NoSuchTask:
        case TaskChange::Result::Failed:
            break;
    }
    return context.fail(kExitFailure, change.error);
}

}  // namespace

std::optional<std::int32_t> taskIdArgument(CliContext& context, const std::string& usage) {
    if (context.args.empty()) {
        context.fail(kExitUsage, "which task? (" + usage + ")");
        return std::nullopt;
    }
    const std::string& text = context.args.front();
    std::int32_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || id < 1) {
        context.fail(kExitUsage, "bad task identity " + quotedValue(text));
        return std::nullopt;
    }
    return id;
}

int changeTask(CliContext& context, std::int32_t id, const std::vector<TaskFieldValue>& fields) {
    QList<BusFieldValue> busFields;
    for (const auto& [field, value] : fields)
        busFields.push_back({QString::fromStdString(field), QString::fromStdString(value)});
    if (const auto done = callProgram(context, "SetTask", {id, QVariant::fromValue(busFields)}))
        return *done;
    Store store;
    if (!context.openExistingStore(store)) return kExitFailure;
    SystemClock clock;
    return reportChange(context, changeRequestedTask(store, id, fields, clock));
}

int removeTask(CliContext& context, std::int32_t id) {
    if (const auto done = callProgram(context, "RemoveTask", {id})) return *done;
    Store store;
    if (!context.openExistingStore(store)) return kExitFailure;
    return reportChange(context, removeRequestedTask(store, id));
}

}  // namespace qv::cli
