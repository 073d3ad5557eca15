// "export --ics FILE": the enabled tasks as an iCalendar file, one VEVENT each.
#include <libical/ical.h>

#include <fstream>
#include <ostream>

#include "cli_command.h"
#include "core/fixed_text.h"
#include "platform/clock.h"
#include "schedule/occurrence_preview.h"
#include "schedule/schedule_rules.h"
#include "schedule/task_requests.h"

namespace qv::cli {
namespace {

// How many occurrences an approximate task lists as RDATE.
constexpr int kListedOccurrences = 50;

std::string lowerUnit(const ScheduleRecord& task) {
    std::string unit = task.EveryType.substr(0, 3);
    for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return unit;
}

std::string byDay(const ScheduleRecord& task, const std::string& ordinal) {
    const std::pair<std::uint8_t, const char*> days[] = {
        {task.Sunday, "SU"},   {task.Monday, "MO"}, {task.Tuesday, "TU"}, {task.Wednesday, "WE"},
        {task.Thursday, "TH"}, {task.Friday, "FR"}, {task.Saturday, "SA"}};
    std::string out;
    for (const auto& [set, name] : days)
        if (set) out += (out.empty() ? "" : ",") + ordinal + name;
    return out;
}

bool hasExceptions(const ScheduleRecord& task) {
    return task.ExceptWeekends || task.ExceptWeekdays || task.ExceptHolidays || task.ExceptTime ||
           !withoutTrailingBlanks(task.ExceptOther).empty();
}

// The RRULE that states the task's schedule exactly ("" for a task that happens once), or
// nothing when no rule does (month steps that clamp to shorter months and keep the shorter
// day, excepted days and times, unknown types).
std::optional<std::string> exactRule(const ScheduleRecord& task) {
    if (hasExceptions(task)) return std::nullopt;
    const YearMonthDay start = ymdFromDate(task.Date);
    const bool keepsDay = start.day <= 28;
    const bool notLeapDay = !(start.month == 2 && start.day == 29);
    if (isScheduleType(task, "Once")) return std::string();
    if (isScheduleType(task, "Monthly"))
        return keepsDay ? std::optional<std::string>("FREQ=MONTHLY") : std::nullopt;
    if (isScheduleType(task, "Yearly"))
        return notLeapDay ? std::optional<std::string>("FREQ=YEARLY") : std::nullopt;
    if (isScheduleType(task, "Day of Week")) {
        const std::string days = byDay(task, "");
        if (days.empty()) return std::nullopt;
        return days.size() == 20 ? std::string("FREQ=DAILY") : "FREQ=WEEKLY;BYDAY=" + days;
    }
    if (isScheduleType(task, "Day of Month")) {
        if (task.LastDayofMonth) return std::string("FREQ=MONTHLY;BYMONTHDAY=-1");
        const std::pair<std::uint8_t, const char*> ordinals[] = {{task.Every1st, "1"},
                                                                 {task.Every2nd, "2"},
                                                                 {task.Every3rd, "3"},
                                                                 {task.Every4th, "4"},
                                                                 {task.EveryLast, "-1"}};
        std::string days;
        for (const auto& [set, ordinal] : ordinals) {
            if (!set) continue;
            const std::string some = byDay(task, ordinal);
            if (!some.empty()) days += (days.empty() ? "" : ",") + some;
        }
        if (!days.empty()) return "FREQ=MONTHLY;BYDAY=" + days;
        const std::string weekly = byDay(task, "");
        if (weekly.empty()) return std::nullopt;
        return "FREQ=WEEKLY;BYDAY=" + weekly;
    }
    if (!isScheduleType(task, "Custom")) return std::nullopt;
    const int every = std::max(task.Every, 1);
    const std::string interval = every > 1 ? ";INTERVAL=" + std::to_string(every) : "";
    const std::string unit = lowerUnit(task);
    if (unit == "min") return "FREQ=MINUTELY" + interval;
    if (unit == "hou") return "FREQ=HOURLY" + interval;
    if (unit == "day") return "FREQ=DAILY" + interval;
    if (unit == "wee") return "FREQ=WEEKLY" + interval;
    if (unit == "mon" && keepsDay) return "FREQ=MONTHLY" + interval;
    if (unit == "yea" && notLeapDay) return "FREQ=YEARLY" + interval;
    return std::nullopt;
}

// A floating local date-time: the task monitor works in the desktop's local time.
icaltimetype localTime(Date date, Time time) {
    const YearMonthDay ymd = ymdFromDate(date);
    const HourMinuteSecond hms = hmsFromTime(time > 0 ? time : 1);
    icaltimetype t = icaltime_null_time();
    t.year = ymd.year;
    t.month = ymd.month;
    t.day = ymd.day;
    t.hour = hms.hour;
    t.minute = hms.minute;
    t.second = hms.second;
    t.is_date = 0;
    return t;
}

void addX(icalcomponent* event, const char* name, const std::string& value) {
    if (value.empty()) return;
    icalproperty* property = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(property, name);
    icalcomponent_add_property(event, property);
}

// The schedule's own fields, so a reader of the file knows what an approximate rule stands
// for.
void addScheduleFields(icalcomponent* event, const ScheduleRecord& task) {
    addX(event, "X-QUILLVANE-TASKTYPE", std::string(withoutTrailingBlanks(task.TaskType)));
    addX(event, "X-QUILLVANE-SCHEDULETYPE", std::string(withoutTrailingBlanks(task.ScheduleType)));
    addX(event, "X-QUILLVANE-COMMAND", std::string(withoutTrailingBlanks(task.Command)));
    if (isScheduleType(task, "Custom"))
        addX(event, "X-QUILLVANE-EVERY",
             std::to_string(task.Every) + " " + std::string(withoutTrailingBlanks(task.EveryType)));
    if (hasExceptions(task)) {
        std::string excepted;
        const std::pair<std::uint8_t, const char*> flags[] = {{task.ExceptWeekends, "weekends"},
                                                              {task.ExceptWeekdays, "weekdays"},
                                                              {task.ExceptHolidays, "holidays"},
                                                              {task.ExceptTime, "time range"}};
        for (const auto& [set, name] : flags)
            if (set) excepted += (excepted.empty() ? "" : ",") + std::string(name);
        addX(event, "X-QUILLVANE-EXCEPT", excepted);
        addX(event, "X-QUILLVANE-SHIFT", std::string(withoutTrailingBlanks(task.ShiftType)));
    }
}

// Writes one task; false when it is approximate.
bool addTask(icalcomponent* calendar, Store& store, const ScheduleRecord& task,
             const Clock& clock) {
    icalcomponent* event = icalcomponent_new_vevent();
    const std::string uid = "task-" + std::to_string(task.ID) + "@quillvane";
    icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(
        event,
        icalproperty_new_dtstamp(icaltime_current_time_with_zone(icaltimezone_get_utc_timezone())));
    const std::string summary(withoutTrailingBlanks(task.Description));
    icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
    if (!task.Message.empty())
        icalcomponent_add_property(event, icalproperty_new_description(task.Message.c_str()));
    const std::string category(withoutTrailingBlanks(task.Category));
    if (!category.empty())
        icalcomponent_add_property(event, icalproperty_new_categories(category.c_str()));
    addScheduleFields(event, task);
    const auto rule = exactRule(task);
    icaltimetype start = localTime(task.Date, task.Time);
    if (rule) {
        if (!rule->empty())
            icalcomponent_add_property(
                event, icalproperty_new_rrule(icalrecurrencetype_from_string(rule->c_str())));
    } else {
        // The occurrences as the monitor would perform them, from now.
        OccurrencePreviewInput input;
        input.fromDate = clock.today();
        input.fromTime = clock.now();
        input.count = kListedOccurrences;
        std::vector<PerformedOccurrence> occurrences;
        class Yes final : public Prompter {
            int ask(const MessageBoxRequest& request) override { return request.defaultButton; }
        } answers;
        if (readPreviewInput(store, task.ID, input) &&
            previewOccurrences(input, answers, occurrences) == StoreCode::Ok &&
            !occurrences.empty()) {
            start = localTime(occurrences.front().date, occurrences.front().time);
            for (std::size_t i = 1; i < occurrences.size(); ++i) {
                icaldatetimeperiodtype rdate{};
                rdate.time = localTime(occurrences[i].date, occurrences[i].time);
                rdate.period = icalperiodtype_null_period();
                icalcomponent_add_property(event, icalproperty_new_rdate(rdate));
            }
        }
        addX(event, "X-QUILLVANE-APPROXIMATE", "TRUE");
        icalcomponent_add_property(
            event, icalproperty_new_comment(
                       "Approximate: no recurrence rule states this schedule exactly; its next "
                       "occurrences are listed as RDATE."));
    }
    icalcomponent_add_property(event, icalproperty_new_dtstart(start));
    if (task.Warn && task.AdvanceWarnDate > 0) {
        const long long before =
            (static_cast<long long>(task.Date) - task.AdvanceWarnDate) * 86400 +
            (static_cast<long long>(task.Time) - task.AdvanceWarnTime) / 100;
        if (before > 0) {
            icalcomponent* alarm = icalcomponent_new_valarm();
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            icalcomponent_add_property(alarm, icalproperty_new_description(summary.c_str()));
            icaltriggertype trigger{};
            trigger.time = icaltime_null_time();
            trigger.duration = icaldurationtype_from_int(-static_cast<int>(before));
            icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
            icalcomponent_add_component(event, alarm);
        }
    }
    icalcomponent_add_component(calendar, event);
    return rule.has_value();
}

int runExport(CliContext& context) {
    if (context.args.size() != 2 || context.args[0] != "--ics")
        return context.fail(kExitUsage, "export --ics FILE");
    const std::string path = context.args[1];
    Store store;
    if (!context.openExistingStore(store)) return kExitFailure;
    std::vector<ScheduleRecord> tasks;
    if (const auto failed =
            forEachTask(store, false, [&](const ScheduleRecord& task) { tasks.push_back(task); }))
        return context.fail(kExitFailure, *failed);
    icalcomponent* calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar,
                               icalproperty_new_prodid("-//Quillvane//Quillvane 1.7//EN"));
    SystemClock clock;
    std::string approximate;
    for (const ScheduleRecord& task : tasks)
        if (!addTask(calendar, store, task, clock))
            approximate += (approximate.empty() ? "" : ",") + std::to_string(task.ID);
    if (!approximate.empty()) addX(calendar, "X-QUILLVANE-APPROXIMATE-TASKS", approximate);
    const std::string text = icalcomponent_as_ical_string(calendar);
    icalcomponent_free(calendar);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return context.fail(kExitFailure, "cannot write " + path);
    if (!approximate.empty())
        context.err << "quillvane-cli: approximate (occurrences listed, no exact rule): tasks "
                    << approximate << "\n";
    return kExitOk;
}

const bool kRegistered = registerCommand(
    {"export", "--ics FILE", "Writes the enabled tasks to an iCalendar file, one VEVENT each.",
     "Times are floating local times. A schedule a recurrence rule states exactly is written\n"
     "as RRULE; any other (excepted days or times, monthly steps from the 29th-31st, yearly\n"
     "from 29 February) is marked X-QUILLVANE-APPROXIMATE with its next 50 occurrences as\n"
     "RDATE, and listed on standard error. An advance warning becomes a VALARM. The task's\n"
     "type, schedule fields and command are kept as X-QUILLVANE- properties.",
     runExport});

}  // namespace
}  // namespace qv::cli
