// "import --ics FILE": VEVENTs become tasks, VTODOs To Do items. Events written by "export"
// come back with their own schedule fields; those of other calendar programs are mapped to
// the schedule type that performs exactly their recurrence, and refused when none does.
#include <libical/ical.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>

#include "cli_command.h"
#include "core/fixed_text.h"
#include "ical_occurrences.h"
#include "platform/clock.h"
#include "schedule/occurrence_preview.h"
#include "schedule/schedule_rules.h"
#include "schedule/task_requests.h"
#include "schedule/task_tables.h"
#include "store/change_stamps.h"
#include "store/table.h"

namespace qv::cli {
namespace {

constexpr std::size_t kDescriptionWidth = 40;
constexpr std::size_t kToDoWidth = 80;

std::string xValue(icalcomponent* component, const char* name) {
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY))
        if (std::string(icalproperty_get_x_name(p)) == name) return icalproperty_get_x(p);
    return {};
}

std::string text(const char* value) {
    return value ? std::string(value) : std::string();
}

// The start as a local date and time; false when its time zone is unknown.
bool localStart(icaltimetype start, Date& date, Time& time) {
    if (icaltime_is_null_time(start)) return false;
    if (icaltime_is_utc(start) || start.zone != nullptr) {
        const icaltimezone* zone = start.zone ? start.zone : icaltimezone_get_utc_timezone();
        const time_t moment = icaltime_as_timet_with_zone(start, zone);
        struct tm local {};
        localtime_r(&moment, &local);
        date = dateFromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        time = timeFromHms(local.tm_hour, local.tm_min, local.tm_sec);
        return true;
    }
    date = dateFromYmd(start.year, start.month, start.day);
    time =
        start.is_date ? timeFromHms(0, 0, 0) : timeFromHms(start.hour, start.minute, start.second);
    return true;
}

void setWeekday(ScheduleRecord& task, int weekday) {
    std::uint8_t* days[] = {&task.Sunday,   &task.Monday, &task.Tuesday, &task.Wednesday,
                            &task.Thursday, &task.Friday, &task.Saturday};
    *days[weekday] = 1;
}

// The schedule of a recurrence; the reason when no schedule type performs it exactly.
std::optional<std::string> scheduleFrom(const icalrecurrencetype& rule, ScheduleRecord& task) {
    if (rule.count != 0 || !icaltime_is_null_time(rule.until))
        return std::string("a recurrence that ends (COUNT or UNTIL)");
    const int interval = rule.interval < 1 ? 1 : rule.interval;
    const YearMonthDay start = ymdFromDate(task.Date);
    const bool hasByDay = rule.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX;
    const bool hasByMonthDay = rule.by_month_day[0] != ICAL_RECURRENCE_ARRAY_MAX;
    const bool hasOther = rule.by_month[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                          rule.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                          rule.by_year_day[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                          rule.by_week_no[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                          rule.by_hour[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                          rule.by_minute[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                          rule.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX;
    if (hasOther) return std::string("a recurrence rule with BYMONTH, BYSETPOS or the like");
    const auto custom = [&](const char* unit) -> std::optional<std::string> {
        if (hasByDay || hasByMonthDay) return std::string("a recurrence rule of this form");
        task.ScheduleType = "Custom";
        task.Every = interval;
        task.EveryType = unit;
        return std::nullopt;
    };
    switch (rule.freq) {
        case ICAL_MINUTELY_RECURRENCE:
            return custom("minute(s)");
        case ICAL_HOURLY_RECURRENCE:
            return custom("hour(s)");
        case ICAL_DAILY_RECURRENCE:
            if (!hasByDay) return custom("day(s)");
            // Daily on given weekdays is weekly on them ("every weekday").
            [[fallthrough]];
        case ICAL_WEEKLY_RECURRENCE:
            if (!hasByDay) return custom("week(s)");
            if (interval != 1 || hasByMonthDay)
                return std::string("a rule on given days every few days or weeks");
            task.ScheduleType = "Day of Week";
            for (int i = 0; rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
                if (icalrecurrencetype_day_position(rule.by_day[i]) != 0)
                    return std::string("a weekly rule with numbered days");
                setWeekday(task, icalrecurrencetype_day_day_of_week(rule.by_day[i]) - 1);
            }
            if (!DateMatchesSchedule(task)) return std::string("a start on a day the rule skips");
            return std::nullopt;
        case ICAL_MONTHLY_RECURRENCE:
            if (hasByMonthDay) {
                if (hasByDay || interval != 1 || rule.by_month_day[1] != ICAL_RECURRENCE_ARRAY_MAX)
                    return std::string("a monthly rule on several days");
                if (rule.by_month_day[0] == -1) {
                    task.ScheduleType = "Day of Month";
                    task.LastDayofMonth = 1;
                    return std::nullopt;
                }
                if (rule.by_month_day[0] != start.day)
                    return std::string("a monthly rule on another day than its start");
            }
            if (hasByDay) {
                if (interval != 1)
                    return std::string("a monthly rule on weekdays every few months");
                task.ScheduleType = "Day of Month";
                std::uint8_t* ordinals[] = {&task.Every1st, &task.Every2nd, &task.Every3rd,
                                            &task.Every4th};
                for (int i = 0; rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
                    const int position = icalrecurrencetype_day_position(rule.by_day[i]);
                    if (position == -1)
                        task.EveryLast = 1;
                    else if (position >= 1 && position <= 4)
                        *ordinals[position - 1] = 1;
                    else
                        return std::string("a monthly rule on a 5th or every weekday");
                    setWeekday(task, icalrecurrencetype_day_day_of_week(rule.by_day[i]) - 1);
                }
                // Each chosen ordinal applies to each chosen weekday: the rule must say all.
                int weekdays = 0, positions = 0, days = 0;
                for (std::uint8_t f : {task.Sunday, task.Monday, task.Tuesday, task.Wednesday,
                                       task.Thursday, task.Friday, task.Saturday})
                    weekdays += f;
                for (std::uint8_t f :
                     {task.Every1st, task.Every2nd, task.Every3rd, task.Every4th, task.EveryLast})
                    positions += f;
                while (rule.by_day[days] != ICAL_RECURRENCE_ARRAY_MAX) ++days;
                if (weekdays * positions != days)
                    return std::string("a monthly rule whose weekdays differ by week");
                return std::nullopt;
            }
            // Our months keep the day a short month clamps to: only days every month has.
            if (start.day > 28) return std::string("a monthly rule from the 29th, 30th or 31st");
            if (interval == 1) {
                task.ScheduleType = "Monthly";
                return std::nullopt;
            }
            return custom("month(s)");
        case ICAL_YEARLY_RECURRENCE:
            if (hasByDay || hasByMonthDay) return std::string("a yearly rule on given days");
            if (start.month == 2 && start.day == 29)
                return std::string("a yearly rule from 29 February");
            if (interval == 1) {
                task.ScheduleType = "Yearly";
                return std::nullopt;
            }
            return custom("year(s)");
        default:
            return std::string("a recurrence rule without a known frequency");
    }
}

// Our own export: the schedule fields it kept as X- properties.
void scheduleFromExport(icalcomponent* event, ScheduleRecord& task) {
    task.ScheduleType = xValue(event, "X-QUILLVANE-SCHEDULETYPE");
    const std::string every = xValue(event, "X-QUILLVANE-EVERY");
    if (!every.empty()) {
        task.Every = std::atoi(every.c_str());
        task.EveryType = every.substr(every.find(' ') + 1);
    }
    const std::string excepted = xValue(event, "X-QUILLVANE-EXCEPT");
    task.ExceptWeekends = excepted.find("weekends") != std::string::npos;
    task.ExceptWeekdays = excepted.find("weekdays") != std::string::npos;
    task.ExceptHolidays = excepted.find("holidays") != std::string::npos;
    task.ExceptTime = excepted.find("time range") != std::string::npos;
    task.ShiftType = xValue(event, "X-QUILLVANE-SHIFT");
    // The rule before excepted weekends or weekdays limited its days, when they did.
    const std::string base = xValue(event, "X-QUILLVANE-RRULE");
    icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (rrule || !base.empty()) {
        ScheduleRecord fromRule = task;
        if (!scheduleFrom(base.empty() ? icalproperty_get_rrule(rrule)
                                       : icalrecurrencetype_from_string(base.c_str()),
                          fromRule)) {
            // The flags the rule carries; the type stays the exported one.
            for (auto [to, from] : {std::pair{&task.Sunday, fromRule.Sunday},
                                    {&task.Monday, fromRule.Monday},
                                    {&task.Tuesday, fromRule.Tuesday},
                                    {&task.Wednesday, fromRule.Wednesday},
                                    {&task.Thursday, fromRule.Thursday},
                                    {&task.Friday, fromRule.Friday},
                                    {&task.Saturday, fromRule.Saturday},
                                    {&task.Every1st, fromRule.Every1st},
                                    {&task.Every2nd, fromRule.Every2nd},
                                    {&task.Every3rd, fromRule.Every3rd},
                                    {&task.Every4th, fromRule.Every4th},
                                    {&task.EveryLast, fromRule.EveryLast},
                                    {&task.LastDayofMonth, fromRule.LastDayofMonth}})
                *to = from;
        }
    }
    if (task.ScheduleType == "Day of Week" &&
        !(task.Sunday || task.Monday || task.Tuesday || task.Wednesday || task.Thursday ||
          task.Friday || task.Saturday)) {
        // "FREQ=DAILY" stands for every day of the week.
        for (int day = 0; day < 7; ++day) setWeekday(task, day);
    }
}

// A date-time property's value with the zone its TZID names, looked up among the system's
// zones when the file does not define it; false when the zone is unknown.
bool zonedTime(icalproperty* property, icaltimetype& value) {
    icalparameter* tzid =
        property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    if (tzid && value.zone == nullptr) {
        icaltimezone* zone = icaltimezone_get_builtin_timezone(icalparameter_get_tzid(tzid));
        if (!zone) return false;
        value = icaltime_set_timezone(&value, zone);
    }
    return true;
}

// The excluded (EXDATE) and added (RDATE) occurrences of an event, in local time.
struct StatedDates {
    std::vector<Moment> excluded;
    std::vector<Moment> added;
    bool any() const { return !excluded.empty() || !added.empty(); }
};

std::optional<std::string> statedDates(icalcomponent* event, StatedDates& dates) {
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        icaltimetype value = icalproperty_get_exdate(p);
        Moment at;
        if (!zonedTime(p, value) || !localStart(value, at.date, at.time))
            return std::string("an excluded date (EXDATE) in an unknown time zone");
        dates.excluded.push_back(at);
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        icaltimetype value = icalproperty_get_rdate(p).time;
        if (icaltime_is_null_time(value))
            return std::string("an added period (RDATE with a period)");
        Moment at;
        if (!zonedTime(p, value) || !localStart(value, at.date, at.time))
            return std::string("an added date (RDATE) in an unknown time zone");
        dates.added.push_back(at);
    }
    return std::nullopt;
}

// A task from an event; the reason when it cannot be one. `dates` receives the event's
// EXDATEs and RDATEs when the task has to perform them (approximate events of our own list
// their occurrences as RDATE only for the reader; their schedule fields say it all).
std::optional<std::string> taskFromEvent(icalcomponent* event, ScheduleRecord& task,
                                         StatedDates& dates) {
    const std::string summary = text(icalcomponent_get_summary(event));
    if (characterCount(summary) > kDescriptionWidth)
        return "a summary longer than " + std::to_string(kDescriptionWidth) + " characters";
    task.Description = summary;
    task.Message = text(icalcomponent_get_description(event));
    if (task.Message.size() > 1000) return std::string("a description longer than 1000 bytes");
    icalproperty* categories = icalcomponent_get_first_property(event, ICAL_CATEGORIES_PROPERTY);
    const std::string category = categories ? text(icalproperty_get_categories(categories)) : "";
    task.Category = category.empty() ? "General" : fitText(category, 20);
    icaltimetype start = icalcomponent_get_dtstart(event);
    if (!zonedTime(icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY), start))
        return std::string("a start in an unknown time zone");
    if (!localStart(start, task.Date, task.Time))
        return std::string("no start, or a start in an unknown time zone");
    const bool ours = !xValue(event, "X-QUILLVANE-SCHEDULETYPE").empty();
    if (xValue(event, "X-QUILLVANE-APPROXIMATE").empty())
        if (const auto refused = statedDates(event, dates)) return refused;
    if (ours) {
        task.TaskType = xValue(event, "X-QUILLVANE-TASKTYPE");
        task.Command = xValue(event, "X-QUILLVANE-COMMAND");
        scheduleFromExport(event, task);
    } else {
        task.TaskType = "Display Message";
        icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        if (!rrule) {
            task.ScheduleType = "Once";
        } else if (const auto refused = scheduleFrom(icalproperty_get_rrule(rrule), task)) {
            return refused;
        }
    }
    if (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT)) {
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        const icaltriggertype when =
            trigger ? icalproperty_get_trigger(trigger) : icaltriggertype{};
        const int seconds = trigger ? icaldurationtype_as_int(when.duration) : 0;
        if (trigger && icaltime_is_null_time(when.time) && seconds < 0) {
            std::int64_t warn = static_cast<std::int64_t>(task.Time) + seconds * 100LL;
            Date day = task.Date;
            while (warn < 1) {
                warn += 24LL * 3600 * 100;
                --day;
            }
            task.Warn = 1;
            task.AdvanceWarnDate = day;
            task.AdvanceWarnTime = static_cast<Time>(warn);
        }
    }
    return std::nullopt;
}

// The monitor's first `count` occurrences of the task (and its one-off copy) from its start.
std::vector<Moment> performed(const ScheduleRecord& task, const std::optional<ScheduleRecord>& copy,
                              const std::vector<HolidaysRecord>& holidays, std::size_t count) {
    OccurrencePreviewInput input;
    input.task = task;
    input.task.ID = 1;
    if (copy) {
        input.task.ExceptionLink = 2;
        input.linkedCopies.push_back(*copy);
        input.linkedCopies.back().ID = 2;
    }
    input.holidays = holidays;
    input.fromDate = task.Date;
    input.fromTime = task.Time;
    input.count = static_cast<int>(count);
    class DefaultAnswers final : public Prompter {
        int ask(const MessageBoxRequest& request) override { return request.defaultButton; }
    } answers;
    std::vector<PerformedOccurrence> occurrences;
    std::vector<Moment> out;
    if (previewOccurrences(input, answers, occurrences) != StoreCode::Ok) return out;
    for (const PerformedOccurrence& o : occurrences) out.push_back({o.date, o.time});
    return out;
}

// Gives the task the state that performs the event's excluded and added dates as the
// schedule holds them: the first occurrence passed over (Skip Next Time), a holiday of this
// data folder passed over or moved by the task's own exceptions, one moved occurrence as the
// linked one-off copy. The occurrences are compared until kComparedBeyond past the last of
// those dates; the reason when they differ.
std::optional<std::string> matchStatedDates(icalcomponent* event, const StatedDates& dates,
                                            const std::vector<HolidaysRecord>& holidays,
                                            ScheduleRecord& task,
                                            std::optional<ScheduleRecord>& copy) {
    std::optional<icalrecurrencetype> rule;
    if (icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY))
        rule = icalproperty_get_rrule(rrule);
    const Moment start{task.Date, task.Time};
    Date last = start.date;
    for (const auto* list : {&dates.excluded, &dates.added})
        for (const Moment& m : *list) last = std::max(last, m.date);
    const auto count = comparedCount(start, rule, last);
    if (!count) return std::string("added or excluded dates (RDATE, EXDATE) too far ahead");
    const std::vector<Moment> stated =
        statedOccurrences(start, rule, dates.excluded, dates.added, *count);
    task.SkipNextTime =
        std::find(dates.excluded.begin(), dates.excluded.end(), start) != dates.excluded.end();
    std::vector<Moment> monitor = performed(task, copy, holidays, *count);
    if (monitor == stated) return std::nullopt;
    const auto missing = std::find_if(stated.begin(), stated.end(), [&](const Moment& m) {
        return std::find(monitor.begin(), monitor.end(), m) == monitor.end();
    });
    if (missing != stated.end() &&
        std::find(dates.added.begin(), dates.added.end(), *missing) != dates.added.end()) {
        copy = task;
        copy->ScheduleType = "Once";
        copy->ExceptionLink = 0;
        copy->SkipNextTime = 0;
        copy->Date = missing->date;
        copy->Time = missing->time;
        if (performed(task, copy, holidays, *count) == stated) return std::nullopt;
        copy.reset();
    }
    return std::string(
        "added or excluded dates (RDATE, EXDATE) other than a skipped next occurrence, one moved "
        "occurrence and this data folder's holidays");
}

std::vector<HolidaysRecord> readHolidays(Store& store) {
    std::vector<HolidaysRecord> out;
    Table<HolidaysRecord> holidays(store);
    if (store.tableExists(holidaysTable()) && holidays.open() == StoreCode::Ok &&
        holidays.set(HolidaysKey::KeyHolidayDate) == StoreCode::Ok)
        while (holidays.next() == StoreCode::Ok) out.push_back(holidays.record());
    return out;
}

// Adds a task whose state has been matched with its event as it stands: its exceptions were
// applied there already, so they are not applied again.
std::optional<std::string> addMatchedTask(Store& store, ScheduleRecord task,
                                          std::optional<ScheduleRecord> copy) {
    ScheduleTable tasks(store);
    if (tasks.open() != StoreCode::Ok)
        return "cannot open the tables: " + store.lastError().describe();
    if (store.beginTransaction({&scheduleTable()}) != StoreCode::Ok)
        return "the store is busy: " + store.lastError().describe();
    const std::string user = stationUserId(store);
    StoreCode code = AddArrivingTask(tasks, task, user, SystemClock());
    if (code == StoreCode::Ok && copy) {
        code = AddArrivingTask(tasks, *copy, user, SystemClock());
        task.ExceptionLink = copy->ID;
        if (code == StoreCode::Ok) code = storeTask(tasks, task);
    }
    if (code != StoreCode::Ok) {
        const std::string why = "cannot add the task: " + store.lastError().describe();
        store.rollback();
        return why;
    }
    if (store.commit() != StoreCode::Ok)
        return "cannot add the task: " + store.lastError().describe();
    return std::nullopt;
}

std::optional<std::string> addToDo(Store& store, icalcomponent* todo) {
    TodoRecord item;
    const std::string summary = text(icalcomponent_get_summary(todo));
    if (characterCount(summary) > kToDoWidth)
        return "a summary longer than " + std::to_string(kToDoWidth) + " characters";
    item.ToDo = summary;
    item.Notes = text(icalcomponent_get_description(todo));
    if (item.Notes.size() > 4096) return std::string("a description longer than 4096 bytes");
    icalproperty* priority = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY);
    item.Priority = static_cast<std::uint8_t>(priority ? icalproperty_get_priority(priority) : 5);
    if (item.Priority == 0) item.Priority = 5;
    item.Category = "General";
    item.Done = icalcomponent_get_status(todo) == ICAL_STATUS_COMPLETED;
    Table<TodoRecord> todos(store);
    const bool opened = todos.open() == StoreCode::Ok;
    if (opened) stampArrival(item, stationUserId(store), SystemClock(), todos.count());
    if (!opened || todos.add(item) != StoreCode::Ok)
        return "cannot add the To Do item: " + store.lastError().describe();
    return std::nullopt;
}

int runImport(CliContext& context) {
    if (context.args.size() != 2 || context.args[0] != "--ics")
        return context.fail(kExitUsage, "import --ics FILE");
    std::ifstream in(context.args[1], std::ios::binary);
    if (!in) return context.fail(kExitFailure, "cannot read " + context.args[1]);
    std::stringstream content;
    content << in.rdbuf();
    icalcomponent* calendar = icalparser_parse_string(content.str().c_str());
    if (!calendar) return context.fail(kExitFailure, context.args[1] + " is not iCalendar");
    Store store;
    if (!context.openExistingStore(store)) {
        icalcomponent_free(calendar);
        return kExitFailure;
    }
    SystemClock clock;
    int added = 0, refused = 0;
    const auto refuse = [&](const std::string& what, const std::string& why) {
        context.err << "quillvane-cli: not imported \"" << what << "\": " << why << "\n";
        ++refused;
    };
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        ScheduleRecord task;
        StatedDates dates;
        const std::string summary = text(icalcomponent_get_summary(event));
        if (const auto why = taskFromEvent(event, task, dates)) {
            refuse(summary, *why);
            continue;
        }
        if (dates.any()) {
            std::optional<ScheduleRecord> copy;
            auto why = matchStatedDates(event, dates, readHolidays(store), task, copy);
            if (!why) why = addMatchedTask(store, task, copy);
            if (why)
                refuse(summary, *why);
            else
                ++added;
            continue;
        }
        const AddedTask result = addRequestedTask(store, task, clock, clock.moment());
        if (!result.error.empty()) {
            refuse(summary, result.error);
            continue;
        }
        ++added;
    }
    for (icalcomponent* todo = icalcomponent_get_first_component(calendar, ICAL_VTODO_COMPONENT);
         todo; todo = icalcomponent_get_next_component(calendar, ICAL_VTODO_COMPONENT)) {
        if (const auto why = addToDo(store, todo)) {
            refuse(text(icalcomponent_get_summary(todo)), *why);
            continue;
        }
        ++added;
    }
    icalcomponent_free(calendar);
    context.out << added << " imported, " << refused << " not imported\n";
    return refused == 0 ? kExitOk : kExitFailure;
}

const bool kRegistered = registerCommand(
    {"import", "--ics FILE",
     "Adds the VEVENTs of an iCalendar file as tasks, its VTODOs as To Do items.",
     "Events written by export come back with their task type, schedule and command. Events\n"
     "of other calendar programs become \"Display Message\" tasks when a schedule type\n"
     "performs their recurrence exactly: once, every N minutes, hours, days, weeks, months\n"
     "(from the 1st to 28th) or years, given weekdays (weekly or daily), numbered or last\n"
     "weekdays of the month, the month's last day. EXDATE and RDATE are taken when the task\n"
     "performs them exactly: the first occurrence excluded (Skip Next Time), one occurrence\n"
     "moved to an added date (a one-off copy), or the dates the task's holiday exceptions\n"
     "pass over or move with this data folder's holidays. Anything else (COUNT or UNTIL,\n"
     "other EXDATE or RDATE, BYSETPOS, unknown time zones, texts longer than their fields) is\n"
     "not imported and named on standard error; the exit status is then 1.",
     runImport});

}  // namespace
}  // namespace qv::cli
