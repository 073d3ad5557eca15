// "export --ics FILE": the enabled tasks as an iCalendar file, one VEVENT each.
#include <ostream>

#include "cli_command.h"
#include "core/replacing_file.h"
#include "exchange/ical/ical_export.h"
#include "platform/clock.h"

namespace qv::cli {
namespace {

int runExport(CliContext& context) {
    if (context.args.size() != 2 || context.args[0] != "--ics")
        return context.fail(kExitUsage, "export --ics FILE");
    const std::string path = context.args[1];
    Store store;
    if (!context.openStoreForReading(store)) return kExitFailure;
    const ical::ExportedCalendar exported = ical::exportCalendar(store, SystemClock());
    if (!exported.failure.empty()) return context.fail(kExitFailure, exported.failure);
    for (const ical::LeftOutTask& task : exported.leftOut)
        context.err << "quillvane-cli: not exported task " << task.id << ": its date "
                    << isoDate(task.date) << " lies outside 1801-01-01 to 2099-12-31\n";
    const std::string& text = exported.text;
    if (const int error = writeFileReplacing(path, text))
        return context.fail(kExitFailure, "cannot write " + path + ": " + systemErrorText(error) +
                                              " (the file there is left as it was)");
    if (!exported.approximate.empty()) {
        std::string approximate;
        for (const std::int32_t id : exported.approximate)
            approximate += (approximate.empty() ? "" : ",") + std::to_string(id);
        context.err << "quillvane-cli: approximate (occurrences listed, no exact rule): tasks "
                    << approximate << "\n";
    }
    return exported.leftOut.empty() ? kExitOk : kExitFailure;
}

const bool kRegistered = registerCommand(
    {"export", "--ics FILE", "Writes the enabled tasks to an iCalendar file, one VEVENT each.",
     "Times are floating local times. A schedule a recurrence rule states exactly is written\n"
     "as RRULE; excepted weekends or weekdays that are skipped limit its days (BYDAY). Known\n"
     "exception dates go with it: an occurrence passed over (Skip Next Time, a holiday) as\n"
     "EXDATE, one moved to another day (and its one-off copy) as RDATE. Any other schedule\n"
     "(weekends or weekdays moved to the next or previous day, excepted times, annual\n"
     "holidays, monthly steps from the 29th-31st, yearly from 29 February) is marked\n"
     "X-QUILLVANE-APPROXIMATE with its next 50 occurrences as RDATE, and listed on standard\n"
     "error. An advance warning becomes a VALARM. The task's type, schedule fields and\n"
     "command are kept as X-QUILLVANE- properties. Each event's UID is the one its task was\n"
     "imported under, else task-ID@MARK.quillvane with this data folder's own mark, so import\n"
     "here updates the tasks it names. A task dated outside 1801-01-01 to 2099-12-31 is\n"
     "named on standard error and left out; the exit status is then 1.",
     runExport});

}  // namespace
}  // namespace qv::cli
