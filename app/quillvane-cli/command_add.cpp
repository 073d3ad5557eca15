// "add": adds one task from field assignments named after the Schedule table's fields.
#include <algorithm>
#include <cctype>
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

// "\"Run Program\", \"Display Message\", \"Both\" or \"None\"".
std::string optionList(const FieldDescriptor& field) {
    std::string list;
    for (std::size_t i = 0; i < field.options.size(); ++i) {
        if (i > 0) list += i + 1 == field.options.size() ? " or " : ", ";
        list += "\"" + field.options[i] + "\"";
    }
    return list;
}

// What a new task holds before the command line's fields, as the wizards fill a new task:
// due now, every day of the week, warned when missed, a custom interval of one hour.
void newTaskDefaults(ScheduleRecord& task, Date today, Time now) {
    task.Date = today;
    task.Time = now;
    task.TaskType = "None";
    task.ScheduleType = "Day of Week";
    task.Sunday = task.Monday = task.Tuesday = task.Wednesday = task.Thursday = task.Friday =
        task.Saturday = 1;
    task.EveryLast = 1;
    task.Warn = 1;
    task.Every = 1;
    task.EveryType = "hour(s)";
    task.Category = "General";
}

// Sets one field from its text; an explanation when the value does not fit the field.
std::optional<std::string> assignField(ScheduleRecord& task, const FieldDescriptor& field,
                                       const std::string& value) {
    switch (field.kind) {
        case FieldKind::Text:
        case FieldKind::ZeroText: {
            // A choice takes one of its options, written exactly as the form offers it.
            if (!field.options.empty() &&
                std::find(field.options.begin(), field.options.end(),
                          withoutTrailingBlanks(value)) == field.options.end()) {
                return "not one of " + optionList(field);
            }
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
    // Days and ordinals are chosen as a set: naming one of a group starts that group empty.
    for (const char* name : {"SCH:DayOfWeekGroup", "SCH:EveryOrdinal"}) {
        const auto group =
            std::find_if(table.groups.begin(), table.groups.end(),
                         [name](const GroupDescriptor& g) { return g.name == name; });
        if (group == table.groups.end()) continue;
        bool named = false;
        for (int i = group->first; i < group->first + group->count; ++i) {
            const std::string prefix = table.fields[static_cast<std::size_t>(i)].name + "=";
            for (const std::string& arg : context.args) {
                if (arg.size() >= prefix.size() &&
                    std::equal(prefix.begin(), prefix.end(), arg.begin(), [](char a, char b) {
                        return std::tolower(static_cast<unsigned char>(a)) ==
                               std::tolower(static_cast<unsigned char>(b));
                    }))
                    named = true;
            }
        }
        for (int i = group->first; named && i < group->first + group->count; ++i)
            FieldAccess::setNumber(&task, table.fields[static_cast<std::size_t>(i)], 0);
    }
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
    SystemClock clock;
    const Date today = clock.today();
    const Time now = clock.now();
    ScheduleRecord task;
    newTaskDefaults(task, today, now);
    if (!buildTask(context, task)) return kExitUsage;
    Store store;
    if (!context.openOrCreateStore(store)) return kExitFailure;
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
    // The calendar asks before it takes a past day; here the task is added, with a word that
    // it falls due as soon as the program runs.
    if (withoutTrailingBlanks(task.ScheduleType) == "Once" && task.Date != 0 &&
        CompareDateTime(task.Date, task.Time, today, now) < 0) {
        context.err << "quillvane-cli: warning: "
                    << (task.Date < today ? "You have selected a date earlier than today."
                                          : "You have selected a time earlier than now.")
                    << " The task falls due at once.\n";
    }
    context.out << id << '\n';
    return kExitOk;
}

// The help of "add": how to write fields, every field with its kind or options, and an
// example per schedule type.
std::string addHelp() {
    std::string help =
        "Fields are named as in the Schedule table (letter case ignored) and written\n"
        "FIELD=VALUE. Texts may not exceed their width (trailing blanks are cut); flags are 0\n"
        "or 1; dates YYYY-MM-DD; times HH:MM or HH:MM:SS; a choice is one of its options,\n"
        "written exactly. Fields not given take the defaults of a new task in the wizards:\n"
        "SCH:Date today, SCH:Time now, SCH:ScheduleType \"Day of Week\" with all seven days and\n"
        "SCH:EveryLast set, SCH:Warn 1, SCH:Every 1, SCH:EveryType \"hour(s)\", SCH:Category\n"
        "\"General\", SCH:TaskType \"None\"; everything else blank or zero. Naming one of the\n"
        "days (SCH:Sunday ... SCH:Saturday) or of the ordinals (SCH:Every1st ...\n"
        "SCH:LastDayofMonth) starts that set empty: only the ones named are set. SCH:ID is\n"
        "assigned.\n"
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
                           : optionList(field);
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

const bool kRegistered = registerCommand(
    {"add", "FIELD=VALUE ...", "Adds one task under the next free identity and prints it.",
     addHelp(), runAdd});

}  // namespace
}  // namespace qv::cli
