// "enable", "disable" and "remove": switch a task on or off, or delete it with its script
// items, through the running program when there is one, else in the store directly.
#include <charconv>
#include <cstdlib>
#include <ostream>

#include "cli_command.h"
#include "platform/clock.h"
#include "running_program.h"
#include "schedule/task_requests.h"

namespace qv::cli {
namespace {

std::optional<std::int32_t> taskIdentity(CliContext& context) {
    std::int32_t id = 0;
    if (context.args.size() == 1) {
        const std::string& text = context.args.front();
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
        if (error == std::errc() && end == text.data() + text.size() && id >= 1) return id;
    }
    context.fail(kExitUsage, context.args.empty()
                                 ? "which task? (give its identity)"
                                 : "give one task identity, a number of 1 or more");
    return std::nullopt;
}

// The program's method, or the store directly when no program runs on the folder.
int change(CliContext& context, const QString& method, const QList<QVariant>& arguments,
           const std::function<std::optional<std::string>(Store&)>& direct) {
    if (const auto program = RunningProgram::find(context.dataFolder)) {
        QDBusMessage reply;
        int exitCode = kExitOk;
        switch (program->call(context, method, arguments, reply, exitCode)) {
            case RunningProgram::Outcome::Done:
                return kExitOk;
            case RunningProgram::Outcome::Failed:
                return exitCode;
            case RunningProgram::Outcome::NotReachable:
                break;
        }
    }
    Store store;
    if (!context.openExistingStore(store)) return kExitFailure;
    if (const auto failed = direct(store)) return context.fail(kExitFailure, *failed);
    return kExitOk;
}

std::string loginName() {
    const char* user = std::getenv("USER");
    return user ? user : "";
}

int switchTask(CliContext& context, bool enabled) {
    const auto id = taskIdentity(context);
    if (!id) return kExitUsage;
    return change(context, "SetTaskEnabled", {*id, enabled}, [&](Store& store) {
        SystemClock clock;
        return setRequestedTaskEnabled(store, *id, enabled, loginName(), clock);
    });
}

int runEnable(CliContext& context) {
    return switchTask(context, true);
}

int runDisable(CliContext& context) {
    return switchTask(context, false);
}

int runRemove(CliContext& context) {
    const auto id = taskIdentity(context);
    if (!id) return kExitUsage;
    return change(context, "RemoveTask", {*id},
                  [&](Store& store) { return removeRequestedTask(store, *id); });
}

const char* const kThroughProgram =
    "When Quillvane runs on the data folder, the change is made through it (its lists show\n"
    "it at once); otherwise in the store directly. Exits 0 when done, 1 when there is no such\n"
    "task or the store cannot be changed, 2 for a bad identity.";

const bool kEnableRegistered = registerCommand(
    {"enable", "TASK-ID", "Switches the task on, as clearing its \"Disabled\" box does.",
     std::string("The change is stamped as a save from the task's form.\n") + kThroughProgram,
     runEnable});
const bool kDisableRegistered = registerCommand(
    {"disable", "TASK-ID", "Switches the task off: it stays in the store but never runs.",
     std::string("The change is stamped as a save from the task's form.\n") + kThroughProgram,
     runDisable});
const bool kRemoveRegistered = registerCommand(
    {"remove", "TASK-ID", "Deletes the task with its script items.",
     std::string("As the list's Delete does, without asking.\n") + kThroughProgram, runRemove});

}  // namespace
}  // namespace qv::cli
