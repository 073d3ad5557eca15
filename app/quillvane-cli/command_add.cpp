// "add": adds one task from field assignments named after the Schedule table's fields.
#include <charconv>
#include <limits>
#include <ostream>
#include <set>

#include "cli_command.h"
#include "core/fixed_text.h"
#include "platform/clock.h"
#include "schedule/schedule_exceptions.h"
#include "schedule/schedule_rules.h"
#include "store/table.h"

namespace qv::cli {
namespace {

std::optional<std::int64_t> parseInteger(const std::string& text, std::int64_t low,
                                         std::int64_t high) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Sets one field from its text; an explanation when the value does not fit the field.
std::optional<std::string> assignField(ScheduleRecord& task, const FieldDescriptor& field,
                                       const std::string& value) {
    switch (field.kind) {
        case FieldKind::Text:
        case FieldKind::ZeroText: {
            const std::size_t width = static_cast<std::size_t>(
                field.kind == FieldKind::ZeroText ? field.width - 1 : field.width);
            if (characterCount(withoutTrailingBlanks(value)) > width)
                return "longer than " + std::to_string(width) + " characters";
            FieldAccess::setText(&task, field, std::string(withoutTrailingBlanks(value)));
            return std::nullopt;
        }
        case FieldKind::Byte: {
            const auto flag = parseInteger(value, 0, 1);
            if (!flag) return std::string("not a flag (0 or 1)");
            FieldAccess::setNumber(&task, field, *flag);
            return std::nullopt;
        }
        case FieldKind::Int16:
        case FieldKind::Int32: {
            const bool wide = field.kind == FieldKind::Int32;
            const auto number =
                parseInteger(value, wide ? std::numeric_limits<std::int32_t>::min() : -32768,
                             wide ? std::numeric_limits<std::int32_t>::max() : 32767);
            if (!number) return std::string("not a whole number in range");
            FieldAccess::setNumber(&task, field, *number);
            return std::nullopt;
        }
        case FieldKind::Date: {
            const auto date = value.empty() ? std::optional<Date>(0) : parseIsoDate(value);
            if (!date) return std::string("not a date (YYYY-MM-DD)");
            FieldAccess::setNumber(&task, field, *date);
            return std::nullopt;
        }
        case FieldKind::Time: {
            const auto time = value.empty() ? std::optional<Time>(0) : parseIsoTime(value);
            if (!time) return std::string("not a time (HH:MM or HH:MM:SS)");
            FieldAccess::setNumber(&task, field, *time);
            return std::nullopt;
        }
    }
    return std::string("cannot be set");
}

// Builds the task from the assignments; an error line and false on the first bad one.
bool buildTask(CliContext& context, ScheduleRecord& task) {
    const TableDescriptor& table = scheduleTable();
    task.Category = "General";
    std::set<std::string> given;
    for (const std::string& arg : context.args) {
        const std::size_t equals = arg.find('=');
        if (equals == std::string::npos || equals == 0) {
            context.fail(kExitUsage, "\"" + arg + "\" is not FIELD=VALUE");
            return false;
        }
        const std::string name = arg.substr(0, equals);
        const std::string value = arg.substr(equals + 1);
        const int fieldIndex = table.fieldIndex(name);
        const int memoIndex = table.memoIndex(name);
        if (fieldIndex < 0 && memoIndex < 0) {
            context.fail(kExitUsage, "unknown field " + name);
            return false;
        }
        const std::string fullName =
            fieldIndex >= 0 ? table.fields[fieldIndex].name : table.memos[memoIndex].name;
        if (!given.insert(fullName).second) {
            context.fail(kExitUsage, fullName + " is given twice");
            return false;
        }
        if (fieldIndex == table.identityField) {
            context.fail(kExitUsage,
                         fullName + " is assigned by the store (the next free identity)");
            return false;
        }
        if (memoIndex >= 0) {
            const MemoDescriptor& memo = table.memos[memoIndex];
            if (value.size() > memo.maximum) {
                context.fail(kExitUsage, "bad value for " + fullName + ": longer than " +
                                             std::to_string(memo.maximum) + " bytes");
                return false;
            }
            FieldAccess::setMemo(&task, memo, value);
            continue;
        }
        if (const auto problem = assignField(task, table.fields[fieldIndex], value)) {
            context.fail(kExitUsage,
                         "bad value for " + fullName + " \"" + value + "\": " + *problem);
            return false;
        }
    }
    return true;
}

int runAdd(CliContext& context) {
    if (context.args.empty()) return context.fail(kExitUsage, "nothing to add (FIELD=VALUE ...)");
    ScheduleRecord task;
    if (!buildTask(context, task)) return kExitUsage;
    Store store;
    if (!context.openExistingStore(store)) return kExitFailure;
    ScheduleTable tasks(store);
    ScriptingTable items(store);
    HolidaysTable holidays(store);
    for (StoreCode code : {tasks.open(), items.open(), holidays.open()})
        if (code != StoreCode::Ok)
            return context.fail(kExitFailure,
                                "cannot open the tables: " + store.lastError().describe());
    if (store.beginTransaction({&scheduleTable(), &scriptingTable(), &holidaysTable()}) !=
        StoreCode::Ok)
        return context.fail(kExitFailure, "the store is busy: " + store.lastError().describe());
    StoreCode failure = AddTaskCopy(tasks, task);
    const std::int32_t id = task.ID;
    // Saved like a wizard saves a task: its first occurrence obeys its excepted days and times.
    SystemClock clock;
    class Quiet final : public Prompter {
        int ask(const MessageBoxRequest& request) override { return request.defaultButton; }
    } quiet;
    ExceptionContext exceptions{tasks, items, holidays, clock, quiet};
    if (failure == StoreCode::Ok && !ApplyExceptions(task, false, exceptions, &failure) &&
        failure == StoreCode::Ok)
        failure = storeTask(tasks, task);
    if (failure != StoreCode::Ok) {
        const std::string error = store.lastError().describe();
        store.rollback();
        return context.fail(kExitFailure, "cannot add the task: " + error);
    }
    if (store.commit() != StoreCode::Ok)
        return context.fail(kExitFailure, "cannot add the task: " + store.lastError().describe());
    if (task.Date != 0 && !DateMatchesSchedule(task))
        context.err << "quillvane-cli: warning: Date given does not match schedule type.\n";
    context.out << id << '\n';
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
     "days and time range are applied to its first occurrence (which may add a one-off copy).",
     runAdd});

}  // namespace
}  // namespace qv::cli
