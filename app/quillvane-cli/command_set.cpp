// "set": changes fields of one stored task, named after the Schedule table's fields, through
// the running program when there is one.
#include <set>

#include "cli_command.h"
#include "core/shown_text.h"
#include "store/table_catalog.h"
#include "task_change.h"

namespace qv::cli {
namespace {

// Turns FIELD=VALUE arguments into a list of field changes and passes it to changeTask together
// with the task's identity. The arguments are checked in the order given, and the first wrong one
// ends the command, so changeTask sees only a complete list of accepted values.
constexpr const char* kUsage = "TASK-ID FIELD=VALUE ...";

int runSet(CliContext& context) {
    const auto id = taskIdArgument(context, std::string("set ") + kUsage);
    if (!id) return kExitUsage;
    if (context.args.size() < 2)
        return context.fail(kExitUsage, "nothing to change (FIELD=VALUE ...)");
    // Each value is checked for its field before the store is reached, as "add" checks them.
    std::vector<TaskFieldValue> fields;
    // Holds the fields' full names from the table, not the names as typed, so two spellings that
    // lead to the same field count as one given twice.
    std::set<std::string> given;
    // Takes the values only so that assignTaskField can check them; it is dropped at the end and
    // never written to the store.
    ScheduleRecord scratch;
    for (std::size_t i = 1; i < context.args.size(); ++i) {
        const std::string& arg = context.args[i];
        // Splits at the first equals sign, so later ones belong to the value: "A=b=c" gives the
        // name "A" and the value "b=c". "=c" has no name and is refused, while "A=" goes on with
        // an empty value.
        const std::size_t equals = arg.find('=');
        if (equals == std::string::npos || equals == 0)
            return context.fail(kExitUsage, quotedValue(arg) + " is not FIELD=VALUE");
        fields.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
        // These refer into the vector's last element and hold only until the next emplace_back,
        // which may move the elements.
        const auto& [name, value] = fields.back();
        if (const auto problem = assignTaskField(scratch, name, value))
            return context.fail(kExitUsage, *problem);
        const TableDescriptor& table = scheduleTable();
        const int field = table.fieldIndex(name);
        const std::string fullName =
            field >= 0 ? table.fields[field].name : table.memos[table.memoIndex(name)].name;
        if (!given.insert(fullName).second)
            return context.fail(kExitUsage, fullName + " is given twice");
    }
    return changeTask(context, *id, fields);
}

const bool kRegistered = registerCommand(
    {"set", kUsage, "Changes fields of a stored task.",
     "Fields are named and written as for \"add\" (see add --help), with the same checks; only\n"
     "the fields given change, and a day (SCH:Monday ...) or ordinal (SCH:Every1st ...) named\n"
     "changes only itself. As when the task is saved from its form, it is stamped and its\n"
     "excepted days and time range apply (an occurrence moved to another day gets a one-off\n"
     "copy, which replaces the one made earlier). When the task was changed by another\n"
     "station between the reading and the writing, nothing is written and the command fails\n"
     "with \"This record was changed by another station.\". When Quillvane runs on the data\n"
     "folder, the change goes through it. Exits 0 when the task was changed, 1 when there is\n"
     "no such task or the store refused the change, 2 for bad arguments or values.\n"
     "\nExample:\n"
     "  quillvane-cli set 1 SCH:Time=07:30 \"SCH:Description=Early backup\"",
     runSet});

}  // namespace
}  // namespace qv::cli
