// The enabled tasks as an iCalendar calendar, one VEVENT each.
#include "exchange/ical/ical_export.h"

#include <libical/ical.h>

#include <algorithm>

#include "core/fixed_text.h"
#include "exchange/ical/ical_occurrences.h"
#include "exchange/ical/ical_uids.h"
#include "platform/clock.h"
#include "schedule/occurrence_preview.h"
#include "schedule/schedule_rules.h"
#include "schedule/schedule_vocabulary.h"
#include "schedule/task_requests.h"

namespace qv::ical {
namespace {

// How many occurrences an approximate task lists as RDATE.
constexpr int kListedOccurrences = 50;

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

// The RRULE that states the task's schedule type exactly ("" for a task that happens once),
// leaving its exceptions aside, or nothing when no rule does (month steps that clamp to
// shorter months and keep the shorter day, unknown types).
std::optional<std::string> baseRule(const ScheduleRecord& task) {
    const YearMonthDay start = ymdFromDate(task.Date);
    const bool keepsDay = start.day <= 28;
    const bool notLeapDay = !(start.month == 2 && start.day == 29);
    if (scheduleTypeOf(task) == ScheduleType::Once) return std::string();
    if (scheduleTypeOf(task) == ScheduleType::Monthly)
        return keepsDay ? std::optional<std::string>("FREQ=MONTHLY") : std::nullopt;
    if (scheduleTypeOf(task) == ScheduleType::Yearly)
        return notLeapDay ? std::optional<std::string>("FREQ=YEARLY") : std::nullopt;
    if (scheduleTypeOf(task) == ScheduleType::DayOfWeek) {
        const std::string days = byDay(task, "");
        if (days.empty()) return std::nullopt;
        return days.size() == 20 ? std::string("FREQ=DAILY") : "FREQ=WEEKLY;BYDAY=" + days;
    }
    if (scheduleTypeOf(task) == ScheduleType::DayOfMonth) {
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
    if (scheduleTypeOf(task) != ScheduleType::Custom) return std::nullopt;
    const int every = std::max(task.Every, 1);
    const std::string interval = every > 1 ? ";INTERVAL=" + std::to_string(every) : "";
    switch (everyUnitOf(task)) {
        case EveryUnit::Minute:
            return "FREQ=MINUTELY" + interval;
        case EveryUnit::Hour:
            return "FREQ=HOURLY" + interval;
        case EveryUnit::Day:
            return "FREQ=DAILY" + interval;
        case EveryUnit::Week:
            return "FREQ=WEEKLY" + interval;
        case EveryUnit::Month:
            return keepsDay ? std::optional<std::string>("FREQ=MONTHLY" + interval) : std::nullopt;
        case EveryUnit::Year:
            return notLeapDay ? std::optional<std::string>("FREQ=YEARLY" + interval) : std::nullopt;
        case EveryUnit::Other:
            break;
    }
    return std::nullopt;
}

// The rule limited to the days a task that skips its excepted weekends or weekdays still
// runs on (BYDAY): such an occurrence is passed over, which is what the limit does. Nothing
// when no rule does it: a moved occurrence ("Next Day", "Previous Day") needs a copy each
// time, and a rule left with no day at all never runs.
std::optional<std::string> withoutExceptedDays(const ScheduleRecord& task,
                                               const std::string& rule) {
    if (rule.empty() || !(task.ExceptWeekends || task.ExceptWeekdays)) return rule;
    const char shift = task.ShiftType.empty() ? ' ' : task.ShiftType[0];
    if (shift == 'N' || shift == 'P') return std::nullopt;
    // Weekends win when both are set, as the exception rules have it.
    const std::vector<std::string> kept =
        task.ExceptWeekends ? std::vector<std::string>{"MO", "TU", "WE", "TH", "FR"}
                            : std::vector<std::string>{"SU", "SA"};
    const auto keptDay = [&](const std::string& day) {
        return std::find(kept.begin(), kept.end(), day) != kept.end();
    };
    std::string days;
    for (const std::string& day : kept) days += (days.empty() ? "" : ",") + day;
    const YearMonthDay start = ymdFromDate(task.Date);
    if (const auto at = rule.find("BYDAY="); at != std::string::npos) {
        // Given days (with their ordinals): those left.
        std::string left;
        std::size_t from = at + 6;
        while (from < rule.size()) {
            const std::size_t end = std::min(rule.find(',', from), rule.size());
            const std::string entry = rule.substr(from, end - from);
            if (entry.size() >= 2 && keptDay(entry.substr(entry.size() - 2)))
                left += (left.empty() ? "" : ",") + entry;
            from = end + 1;
        }
        if (left.empty()) return std::nullopt;
        return rule.substr(0, at + 6) + left;
    }
    if (rule.rfind("FREQ=WEEKLY", 0) == 0) {
        // Every few weeks on the start's weekday: all of them run, or none.
        const char* names[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
        return keptDay(names[weekdayOf(task.Date)]) ? std::optional<std::string>(rule)
                                                    : std::nullopt;
    }
    // BYDAY limits a monthly or yearly rule only beside the day of the month it names.
    if (rule.rfind("FREQ=MONTHLY", 0) == 0 && rule.find("BYMONTHDAY") == std::string::npos)
        return rule + ";BYMONTHDAY=" + std::to_string(start.day) + ";BYDAY=" + days;
    if (rule.rfind("FREQ=YEARLY", 0) == 0)
        return rule + ";BYMONTH=" + std::to_string(start.month) +
               ";BYMONTHDAY=" + std::to_string(start.day) + ";BYDAY=" + days;
    return rule + ";BYDAY=" + days;
}

// A floating local date-time: the task monitor works in the desktop's local time.
icaltimetype localTime(Date date, Time time) {
    return floatingTime({date, time});
}

// Occurrences the rule states but the monitor passes over (EXDATE), and those it performs
// besides (RDATE): one-off copies of moved occurrences.
struct KnownExceptions {
    std::vector<Moment> excluded;
    std::vector<Moment> added;
    std::int32_t foldedCopy = 0;  // the linked one-off copy, whose occurrence is in `added`
};

// The monitor answers no question while it previews.
class DefaultAnswers final : public Prompter {
    int ask(const MessageBoxRequest& request) override { return request.defaultButton; }
};

// The task's exceptions as known dates beside its rule (limited to the days excepted
// weekends or weekdays leave), or nothing when they are not: excepted time ranges and annual
// holidays come back every year, so no list of dates holds them. The lists are taken from the
// monitor's own occurrences up to the last known date (the task's next one, its linked copy, the
// holidays), and kept only when the file then states the monitor's occurrences exactly,
// kComparedBeyond past that date included.
std::optional<KnownExceptions> knownExceptions(Store& store, const ScheduleRecord& task,
                                               const std::optional<icalrecurrencetype>& rule) {
    if (task.ExceptTime) return std::nullopt;
    KnownExceptions known;
    if (!task.SkipNextTime && task.ExceptionLink == 0 && !task.ExceptHolidays &&
        !task.ExceptWeekends && !task.ExceptWeekdays)
        return known;
    OccurrencePreviewInput input;
    if (!readPreviewInput(store, task.ID, input)) return std::nullopt;
    Date last = task.Date;
    for (const ScheduleRecord& copy : input.linkedCopies) last = std::max(last, copy.Date);
    if (task.ExceptHolidays) {
        for (const HolidaysRecord& holiday : input.holidays) {
            if (holiday.Annual) return std::nullopt;
            last = std::max(last, holiday.HolidayDate);
        }
    }
    const Moment start{task.Date, task.Time};
    const auto count = comparedCount(start, rule, last);
    if (!count) return std::nullopt;
    input.fromDate = task.Date;
    input.fromTime = task.Time;
    input.count = static_cast<int>(*count);
    std::vector<PerformedOccurrence> performed;
    DefaultAnswers answers;
    if (previewOccurrences(input, answers, performed) != StoreCode::Ok) return std::nullopt;
    std::vector<Moment> monitor;
    for (const PerformedOccurrence& o : performed) monitor.push_back({o.date, o.time});
    const Moment end = monitor.empty() ? Moment{last, kLastTimeOfDay} : monitor.back();
    std::vector<Moment> stated;
    forEachRuleMoment(start, rule, [&](const Moment& m) {
        if (earlier(end, m) && m.date > last) return false;
        stated.push_back(m);
        return stated.size() <= 2 * kMostCompared;
    });
    const auto holds = [](const std::vector<Moment>& in, const Moment& m) {
        return std::find(in.begin(), in.end(), m) != in.end();
    };
    for (const Moment& m : stated)
        if (!holds(monitor, m) && !earlier(end, m)) known.excluded.push_back(m);
    for (const Moment& m : monitor)
        if (!holds(stated, m)) known.added.push_back(m);
    // Past the known dates the rule alone decides: a date passed over lies on or before the
    // last of them, a moved one at most a run of holidays later.
    const Date lastMoved = last + static_cast<Date>(input.holidays.size()) + 1;
    for (const Moment& m : known.excluded)
        if (m.date > last) return std::nullopt;
    for (const Moment& m : known.added)
        if (m.date > lastMoved) return std::nullopt;
    if (statedOccurrences(start, rule, known.excluded, known.added, *count) != monitor)
        return std::nullopt;
    for (const ScheduleRecord& copy : input.linkedCopies)
        if (holds(known.added, Moment{copy.Date, copy.Time})) known.foldedCopy = copy.ID;
    return known;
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
    if (scheduleTypeOf(task) == ScheduleType::Custom)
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

// One task's event; `exact` is false when it is approximate.
struct ExportedTask {
    icalcomponent* event = nullptr;
    bool exact = false;
    std::int32_t foldedCopy = 0;
};

ExportedTask exportTask(Store& store, ImportedUids& uids, const ScheduleRecord& task,
                        const Clock& clock) {
    icalcomponent* event = icalcomponent_new_vevent();
    const std::string uid = uids.uidOfTask(task.ID);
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
    const auto base = baseRule(task);
    const auto rule = base ? withoutExceptedDays(task, *base) : std::nullopt;
    // Our own import takes the task's days from the rule before the limit.
    if (rule && *rule != *base) addX(event, "X-QUILLVANE-RRULE", *base);
    std::optional<icalrecurrencetype> recurrence;
    if (rule && !rule->empty()) recurrence = icalrecurrencetype_from_string(rule->c_str());
    const auto known = rule ? knownExceptions(store, task, recurrence) : std::nullopt;
    icaltimetype start = localTime(task.Date, task.Time);
    if (known) {
        if (recurrence) icalcomponent_add_property(event, icalproperty_new_rrule(*recurrence));
        for (const Moment& m : known->excluded)
            icalcomponent_add_property(event, icalproperty_new_exdate(floatingTime(m)));
        for (const Moment& m : known->added) {
            icaldatetimeperiodtype rdate{};
            rdate.time = floatingTime(m);
            rdate.period = icalperiodtype_null_period();
            icalcomponent_add_property(event, icalproperty_new_rdate(rdate));
        }
    } else {
        // The occurrences as the monitor would perform them, from now.
        OccurrencePreviewInput input;
        input.fromDate = clock.today();
        input.fromTime = clock.now();
        input.count = kListedOccurrences;
        std::vector<PerformedOccurrence> occurrences;
        DefaultAnswers answers;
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
    return {event, known.has_value(), known ? known->foldedCopy : 0};
}

}  // namespace

ExportedCalendar exportCalendar(Store& store, const Clock& clock) {
    ExportedCalendar exported;
    std::vector<ScheduleRecord> tasks;
    if (const auto failed =
            forEachTask(store, false, [&](const ScheduleRecord& task) { tasks.push_back(task); })) {
        exported.failure = *failed;
        return exported;
    }
    // A date the store's range does not hold (kept from before it was checked) has no
    // DTSTART: such a task is named and left out.
    const auto outOfRange =
        std::stable_partition(tasks.begin(), tasks.end(),
                              [](const ScheduleRecord& t) { return isStoredDateRange(t.Date); });
    for (auto task = outOfRange; task != tasks.end(); ++task)
        exported.leftOut.push_back({task->ID, task->Date});
    tasks.erase(outOfRange, tasks.end());
    icalcomponent* calendar = icalcomponent_new_vcalendar();
    icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar,
                               icalproperty_new_prodid("-//Quillvane//Quillvane 1.7//EN"));
    // Without its mark (a folder that cannot be written) a task's UID is "task-<id>@quillvane":
    // the export goes on without it.
    ImportedUids uids(store);
    (void)uids.prepare();
    std::string approximate;
    std::vector<ExportedTask> events;
    for (const ScheduleRecord& task : tasks) {
        events.push_back(exportTask(store, uids, task, clock));
        if (!events.back().exact) {
            exported.approximate.push_back(task.ID);
            approximate += (approximate.empty() ? "" : ",") + std::to_string(task.ID);
        }
    }
    // A one-off copy is an RDATE of the task it was made for, not an event of its own.
    for (std::size_t i = 0; i < events.size(); ++i) {
        const bool folded = std::any_of(events.begin(), events.end(), [&](const ExportedTask& e) {
            return e.foldedCopy != 0 && e.foldedCopy == tasks[i].ID;
        });
        if (folded)
            icalcomponent_free(events[i].event);
        else
            icalcomponent_add_component(calendar, events[i].event);
    }
    if (!approximate.empty()) addX(calendar, "X-QUILLVANE-APPROXIMATE-TASKS", approximate);
    exported.text = icalcomponent_as_ical_string(calendar);
    icalcomponent_free(calendar);
    return exported;
}

}  // namespace qv::ical
