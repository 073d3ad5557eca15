// "next": the coming occurrences of one task, as the task monitor would perform them.
#include <charconv>
#include <ostream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli_command.h"
#include "core/shown_text.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "schedule/occurrence_preview.h"
#include "schedule/task_requests.h"
#include "store/table.h"

namespace qv::cli {
namespace {

// A box the rules would show becomes one line on standard error. A question is answered Yes;
// any other box is an error the preview cannot go past.
class StderrPrompter final : public Prompter {
  public:
    explicit StderrPrompter(std::ostream& err) : err_(err) {}
    // Yes wins whenever the box offers it, even if another button is the default. For other boxes
    // only the first is printed; later ones still get their default answer but stay silent, so one
    // faulty schedule gives one error line however often the rules ask.
    int ask(const MessageBoxRequest& request) override {
        if (request.buttons & kButtonYes) return kButtonYes;
        if (!failed_) err_ << "quillvane-cli: " << request.caption << ": " << request.text << "\n";
        failed_ = true;
        return request.defaultButton;
    }
    bool failed() const { return failed_; }

  private:
    std::ostream& err_;
    // Never reset once set. runNext reads it after the preview to choose the exit status, so one
    // prompter must serve one preview.
    bool failed_ = false;
};

// Accepts a whole decimal number from 1 up to the largest int, for --count and for the task
// identity alike. The end check refuses trailing text: "10x" stops at the x and gives nullopt. So
// do "", "0", "-3", "+3", " 3" and a number too large for int.
std::optional<int> parseCount(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

struct NextArguments {
    std::int32_t taskId = 0;
    bool json = false;
    // Filled in two steps: parseArguments sets the starting moment and, when given, the count;
    // readPreviewInput adds what the store knows of the task.
    OccurrencePreviewInput input;
};

// Reads the arguments; an error line and nullopt when they are wrong.
std::optional<NextArguments> parseArguments(CliContext& context) {
    // The status returned by fail is dropped here, since the nullopt makes runNext return
    // kExitUsage itself.
    const auto bad = [&](const std::string& message) -> std::optional<NextArguments> {
        context.fail(kExitUsage, message);
        return std::nullopt;
    };
    NextArguments parsed;
    SystemClock clock;
    // Date and time come from one reading of the clock, so they belong together even when midnight
    // passes. Both are replaced when --from is given.
    const Moment now = clock.moment();
    parsed.input.fromDate = now.date;
    parsed.input.fromTime = now.time;
    bool haveTask = false;
    const std::vector<std::string>& args = context.args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--count") {
            // The bound is tested before ++i, so --count as the last argument gives nullopt
            // instead of reading past the end. The increment steps onto the value, which the loop
            // then passes over.
            const auto count = i + 1 < args.size() ? parseCount(args[++i]) : std::nullopt;
            if (!count) return bad("--count needs a number of 1 or more");
            parsed.input.count = *count;
        } else if (args[i] == "--json") {
            parsed.json = true;
        } else if (args[i] == "--from") {
            // Looks ahead without moving i, as both parts must be valid before either is taken.
            // With --from at index 1, the date is at 2 and the time at 3; i += 2 then leaves the
            // loop to go on at 4.
            const auto date = i + 1 < args.size() ? parseIsoDate(args[i + 1]) : std::nullopt;
            const auto time = i + 2 < args.size() ? parseIsoTime(args[i + 2]) : std::nullopt;
            if (!date || !time) return bad("bad date or time after --from (want YYYY-MM-DD HH:MM)");
            parsed.input.fromDate = *date;
            parsed.input.fromTime = *time;
            i += 2;
        } else if (!haveTask) {
            // An unknown option is taken for the identity while none has been read: "--foo" first
            // gives "bad task identity", after the identity it gives "unexpected argument".
            const auto id = parseCount(args[i]);
            if (!id) return bad("bad task identity " + quotedValue(args[i]));
            parsed.taskId = *id;
            haveTask = true;
        } else {
            return bad("unexpected argument " + quotedValue(args[i]));
        }
    }
    if (!haveTask) return bad("which task? (next TASK-ID)");
    return parsed;
}

int runNext(CliContext& context) {
    std::optional<NextArguments> parsed = parseArguments(context);
    if (!parsed) return kExitUsage;
    Store store;
    if (!context.openStoreForReading(store)) return kExitFailure;
    // The input goes in with its start and count already set, so this must follow the parsing.
    if (!readPreviewInput(store, parsed->taskId, parsed->input))
        return context.fail(kExitFailure, "no task " + std::to_string(parsed->taskId));
    // The preview gets only the input in memory and no store, so the store needn't stay open while
    // the occurrences are worked out.
    store.close();
    StderrPrompter prompter(context.err);
    std::vector<PerformedOccurrence> occurrences;
    // A status other than Ok ends the command with nothing listed. A faulty schedule told through
    // the prompter is a separate case: the list is still written, and failed() decides the exit
    // status below.
    if (previewOccurrences(parsed->input, prompter, occurrences) != StoreCode::Ok)
        return context.fail(kExitFailure, "cannot work out the occurrences");
    if (parsed->json) {
        // Stays an empty array when there are no occurrences, so --json still prints a valid
        // document where the plain form prints nothing.
        QJsonArray listed;
        for (const PerformedOccurrence& occurrence : occurrences)
            listed.append(
                QJsonObject{{"date", QString::fromStdString(isoDate(occurrence.date))},
                            {"time", QString::fromStdString(isoTime(occurrence.time))},
                            {"weekday", QString::fromStdString(weekdayName(occurrence.date))}});
        context.out << QJsonDocument(listed).toJson(QJsonDocument::Indented).toStdString();
    } else {
        for (const PerformedOccurrence& occurrence : occurrences)
            context.out << isoDate(occurrence.date) << ' ' << isoTime(occurrence.time) << ' '
                        << weekdayName(occurrence.date) << '\n';
    }
    // The task's schedule is faulty (the error line is out): what was listed may be wrong.
    return prompter.failed() ? kExitFailure : kExitOk;
}

const bool kRegistered = registerCommand(
    {"next", "TASK-ID [--count N] [--from DATE TIME] [--json]",
     "Prints the task's next N occurrences (default 10) as the task monitor would perform them.",
     "One line per occurrence: date, 24-hour time and weekday. Each run moves the task on by\n"
     "its schedule and applies its excepted days, holidays and time range, as the monitor\n"
     "does; an occurrence moved to another day is listed on that day, one passed over is left\n"
     "out, and an occurrence already due at the starting moment (default: now) is listed at\n"
     "that moment. Questions the monitor would ask count as answered Yes. The store is not\n"
     "changed. With --json, one JSON document instead: an array with an object per\n"
     "occurrence, {\"date\": \"YYYY-MM-DD\", \"time\": \"HH:MM:SS\", \"weekday\"}. Exits 1\n"
     "when the task's schedule is faulty (the message the program would show, such as\n"
     "\"Invalid Units\", is printed on standard error; what was listed before is still\n"
     "written).",
     runNext});

}  // namespace
}  // namespace qv::cli
