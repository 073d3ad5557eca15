// "import --ics FILE": VEVENTs become tasks, VTODOs To Do items.
#include <ostream>

#include "cli_command.h"
#include "core/shown_text.h"
#include "exchange/ical/ical_file_reader.h"
#include "exchange/ical/ical_import.h"
#include "platform/clock.h"

namespace qv::cli {
namespace {

// Brings an iCalendar file into the data folder's store in two stages: the file is first read into
// a libical component tree, then that tree is imported into the opened store. The tree belongs to
// this function from the read onwards, so each path after a successful read frees it once. A
// LibraryDiagnostics object spans each stage, and its messages are printed when the stage ends.
// Items refused by the import don't stop the others, but they turn the exit status into a failure.
int runImport(CliContext& context) {
    if (context.args.size() != 2 || context.args[0] != "--ics")
        return context.fail(kExitUsage, "import --ics FILE");
    const std::string& path = context.args[1];
    // libical's own messages are told in our words after it is done; ours wait till then.
    const auto tell = [&context](const std::vector<std::string>& diagnostics) {
        for (const std::string& line : diagnostics)
            context.err << "quillvane-cli: warning: the iCalendar reader reports: "
                        << quotedValue(line) << "\n";
    };
    // Declared outside the block because both stages use it: the first fills in root and problem,
    // the second hands the tree to the import.
    ical::ReadCalendar read;
    {
        ical::LibraryDiagnostics library;
        read = ical::readCalendarFile(path);
        tell(library.finish());
    }
    // Without a root there is no tree to free, so this return needs no cleanup. The store hasn't
    // been opened yet, so an unreadable file doesn't create one.
    if (!read.root) return context.fail(kExitFailure, read.problem);
    Store store;
    if (!context.openOrCreateStore(store)) {
        // The import that would be followed by the normal free is never reached here.
        icalcomponent_free(read.root);
        return kExitFailure;
    }
    ical::ImportOutcome outcome;
    {
        ical::LibraryDiagnostics library;
        outcome = ical::importCalendar(store, read, SystemClock());
        // Freed before finish(), so the diagnostics object still covers libical while the tree is
        // taken down.
        icalcomponent_free(read.root);
        tell(library.finish());
    }
    // A failure of the whole import is told alone; the refused items and the totals are left out.
    if (!outcome.failure.empty())
        return context.fail(kExitFailure, "nothing imported: " + outcome.failure);
    for (const auto& [what, why] : outcome.refused)
        context.err << "quillvane-cli: not imported " << quotedValue(what) << ": " << why << "\n";
    // With added 3, updated 1 and two refused items this prints "3 imported (1 updated), 2 not
    // imported" and the exit status is a failure. With updated 0 the brackets are left out.
    context.out << outcome.added << " imported"
                << (outcome.updated ? " (" + std::to_string(outcome.updated) + " updated)" : "")
                << ", " << outcome.refused.size() << " not imported\n";
    return outcome.refused.empty() ? kExitOk : kExitFailure;
}

// Initializing this constant is what registers the command; its value isn't read here.
const bool kRegistered = registerCommand(
    {"import", "--ics FILE",
     "Adds the VEVENTs of an iCalendar file as tasks, its VTODOs as To Do items.",
     "Events written by export come back with their task type, schedule and command, each\n"
     "checked as add checks it. Events of other calendar programs become \"Display Message\"\n"
     "tasks when a schedule type performs their recurrence exactly: once, every N minutes,\n"
     "hours, days, weeks, months (from the 1st to 28th) or years, given weekdays (weekly or\n"
     "daily), numbered or last weekdays of the month, the month's last day. EXDATE and RDATE\n"
     "are taken when the task performs them exactly: the first occurrence excluded (Skip Next\n"
     "Time), one occurrence moved to an added date (a one-off copy), or the dates the task's\n"
     "holiday exceptions pass over or move with this data folder's holidays. Anything else\n"
     "(COUNT or UNTIL, other EXDATE or RDATE, BYSETPOS, a rule or date that cannot be read or\n"
     "does not exist, a date outside 1801 to 2099, unknown time zones, texts longer than\n"
     "their fields or holding control characters or bytes that are not UTF-8, parts outside\n"
     "a VCALENDAR or in one inside another, VJOURNALs) is not imported and named on standard\n"
     "error; the exit status is then 1.\n"
     "An event or To Do item imported before under the same UID is updated, not added again,\n"
     "while its task or item still holds the description or text that import gave it (one\n"
     "deleted since comes back as a new one); so is a task this data folder exported, while\n"
     "it holds the file's description. The whole file goes in one transaction: when\n"
     "the store fails part-way, nothing is imported. A data folder or store that does not\n"
     "exist yet is created.\n"
     "The file must be a regular file of at most 16 MiB (16777216 bytes), each property\n"
     "(with its folded lines) at most 64 KiB (65536 bytes); a larger file or property is\n"
     "refused whole, by its line, as is one whose BEGIN: and END: lines do not pair. Lines\n"
     "outside any component are named by their number.",
     runImport});

}  // namespace
}  // namespace qv::cli
