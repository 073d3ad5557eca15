// An iCalendar event as a task and a VTODO as a To Do item, with every check of "add": the
// schedule fields of our own export come back as they were; other programs' recurrences map
// to the schedule type that performs them exactly, or are refused with the reason.
#include "exchange/ical/ical_event_reading.h"

#include <algorithm>

#include "core/fixed_text.h"
#include "core/shown_text.h"
#include "exchange/ical/ical_occurrences.h"
#include "schedule/occurrence_preview.h"
#include "schedule/schedule_rules.h"
#include "schedule/schedule_vocabulary.h"
#include "schedule/task_requests.h"

namespace qv::ical {
namespace {

// The To Do text is measured in characters but its notes in bytes, so notes with accented letters
// reach their limit before 4096 characters.
constexpr std::size_t kToDoWidth = 80;
constexpr std::size_t kNotesBytes = 4096;

// Compares the name exactly, case included, and returns the first match when a name occurs twice.
// libical keeps the place of a property walk inside the component, so calling this within a loop
// over the same component's properties would move that loop's place.
icalproperty* xProperty(icalcomponent* component, const char* name) {
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_X_PROPERTY))
        if (std::string(icalproperty_get_x_name(p)) == name) return p;
    return nullptr;
}

}  // namespace

// libical hands back a null pointer for text that is not there, which std::string cannot be built
// from; here it becomes empty text, so an absent property and an empty one look the same
// afterwards.
std::string text(const char* value) {
    return value ? std::string(value) : std::string();
}

namespace {

// Empty both for a missing property and for one without a value; where the difference matters,
// hasX has to be asked first.
std::string xValue(icalcomponent* component, const char* name) {
    icalproperty* property = xProperty(component, name);
    return property ? text(icalproperty_get_x(property)) : std::string();
}

bool hasX(icalcomponent* component, const char* name) {
    return xProperty(component, name) != nullptr;
}

}  // namespace

// libical's note on a part it could not read (an X-LIC-ERROR property), in our words.
std::string unreadable(const std::string& note) {
    // The rest of the note behind the first place the marker occurs, or empty when it does not
    // occur; the marker itself is left out.
    const auto after = [&](const std::string& marker) {
        const std::size_t at = note.find(marker);
        return at == std::string::npos ? std::string() : note.substr(at + marker.size());
    };
    // Needs both markers, the second one searched for only behind the first. Empty means "this
    // note has another form" and lets the tests below move on to the next one.
    const auto between = [&](const std::string& from, const std::string& to) {
        const std::size_t start = note.find(from);
        if (start == std::string::npos) return std::string();
        const std::size_t end = note.find(to, start + from.size());
        return end == std::string::npos
                   ? std::string()
                   : note.substr(start + from.size(), end - start - from.size());
    };
    // A note with "bad value in DTSTART property: 2024" gives the name DTSTART here, and the text
    // behind "property: " gives the quoted 2024.
    if (const std::string name = between(" value in ", " property"); !name.empty())
        return "the " + name + " cannot be read: " + quotedValue(after("property: "));
    // Only the name is reported, as there is no value to quote.
    if (const std::string name = between("No value for ", " property"); !name.empty())
        return "the " + name + " has no value";
    // rfind from position 0 matches only at the very beginning, so the same words further inside a
    // note do not count.
    if (note.rfind("Got a data line", 0) == 0)
        return "a line that is no property: " + quotedValue(after("begin tag: "));
    // A note of any other form is shown whole, so the user still learns what libical objected to.
    return "a part that cannot be read: " + quotedValue(note);
}

// The first part of the component or its own components (alarms) that libical could not read
// and left out; nothing when it read all of it.
std::optional<std::string> unreadablePart(icalcomponent* component) {
    // The component's own errors come before those of its inner components, and the first one
    // found ends the search, so one reason is reported even when several parts were left out.
    if (icalproperty* error = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY))
        return unreadable(text(icalproperty_get_xlicerror(error)));
    // Each inner component is searched by the same function, so an error nested deeper, below an
    // alarm for instance, is found too and refuses the whole event or To Do item.
    for (icalcomponent* inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         inner; inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        if (const auto why = unreadablePart(inner)) return why;
    return std::nullopt;
}

namespace {

// Why a date-time value cannot be a task's: a date that does not exist or lies outside the
// years every format here carries, a time past the day's end.
std::optional<std::string> impossibleTime(icalproperty* property, const icaltimetype& value,
                                          const std::string& what) {
    // The reasons below quote the value as the file has it, before any conversion to local time;
    // without a property they end in an empty text.
    const std::string written =
        property ? quotedValue(text(icalproperty_get_value_as_string(property))) : "";
    // The year is tested first, so the days of a month are only worked out for a year in range.
    if (value.year < 1801 || value.year > 2099)
        return what + " outside the years 1801 to 2099: " + written;
    // The month has to be known to be 1 to 12 before daysInMonth is asked; the order of the
    // conditions sees to that. 30 February passes the month test and fails on the day.
    if (value.month < 1 || value.month > 12 || value.day < 1 ||
        value.day > daysInMonth(value.year, value.month))
        return what + " on a day that does not exist: " + written;
    // A value that is only a date has no time to judge. Second 60, which iCalendar allows for a
    // leap second, is refused, as the last second taken is 59.
    if (!value.is_date && (value.hour > 23 || value.minute > 59 || value.second > 59))
        return what + " at a time that does not exist: " + written;
    return std::nullopt;
}

// Sets a task's field from an event's property with the checks of "add".
std::optional<std::string> assignFrom(ScheduleRecord& task, const std::string& property,
                                      const char* field, const std::string& value) {
    // The property's name goes in front of the reason, so the user sees which part of the event
    // was refused rather than the internal field name.
    if (const auto problem = assignTaskField(task, field, value)) return property + ": " + *problem;
    return std::nullopt;
}

// The start as a local date and time; false when its time zone is unknown.
bool localStart(icaltimetype start, Date& date, Time& time) {
    // date and time are written only when the result is true; a null value leaves them as they
    // were.
    if (icaltime_is_null_time(start)) return false;
    // A value in UTC or in a named zone is a fixed moment: it is turned into seconds since 1970
    // and then into this computer's local time, which can change the date as well. 23:00 UTC on
    // the 5th is 01:00 on the 6th where local time is two hours ahead.
    if (icaltime_is_utc(start) || start.zone != nullptr) {
        // A value can be marked as UTC without carrying a zone pointer, so UTC is put in for the
        // missing one.
        const icaltimezone* zone = start.zone ? start.zone : icaltimezone_get_utc_timezone();
        const time_t moment = icaltime_as_timet_with_zone(start, zone);
        struct tm local {};
        localtime_r(&moment, &local);
        // struct tm counts years from 1900 and months from 0: 124 and 0 stand for January 2024.
        date = dateFromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        time = timeFromHms(local.tm_hour, local.tm_min, local.tm_sec);
        return true;
    }
    // A value without a zone means the same clock time everywhere, so it is taken over
    // unconverted; an all-day event starts at midnight.
    date = dateFromYmd(start.year, start.month, start.day);
    time =
        start.is_date ? timeFromHms(0, 0, 0) : timeFromHms(start.hour, start.minute, start.second);
    return true;
}

// weekday runs from 0 for Sunday to 6 for Saturday and is not checked. libical counts Sunday as 1,
// which is why callers with a libical day subtract 1. The flag is only ever set here, so days set
// earlier stay set.
void setWeekday(ScheduleRecord& task, int weekday) {
    std::uint8_t* days[] = {&task.Sunday,   &task.Monday, &task.Tuesday, &task.Wednesday,
                            &task.Thursday, &task.Friday, &task.Saturday};
    *days[weekday] = 1;
}

// The schedule of a recurrence; the reason when no schedule type performs it exactly.
std::optional<std::string> scheduleFrom(const icalrecurrencetype& rule, ScheduleRecord& task) {
    // The schedule types chosen below have no end, so the task would run on after the last
    // occurrence the event asks for.
    if (rule.count != 0 || !icaltime_is_null_time(rule.until))
        return std::string("a recurrence that ends (COUNT or UNTIL)");
    // An interval below 1 counts as 1, so neither the comparisons with 1 below nor task.Every meet
    // a zero.
    const int interval = rule.interval < 1 ? 1 : rule.interval;
    // The start decides several of the cases below, so task.Date must be filled in before this
    // function is called; taskFromEvent does that with localStart.
    const YearMonthDay start = ymdFromDate(task.Date);
    // libical closes each BY list with ICAL_RECURRENCE_ARRAY_MAX; when that mark stands in the
    // first place, the rule has no such part.
    const bool hasByDay = rule.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX;
    const bool hasByMonthDay = rule.by_month_day[0] != ICAL_RECURRENCE_ARRAY_MAX;
    const bool hasOther = rule.by_month[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                          rule.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                          rule.by_year_day[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                          rule.by_week_no[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                          rule.by_hour[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                          rule.by_minute[0] != ICAL_RECURRENCE_ARRAY_MAX ||
                          rule.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX;
    // Refused as a whole, since ignoring one of these parts would make the task run at times the
    // event does not name.
    if (hasOther) return std::string("a recurrence rule with BYMONTH, BYSETPOS or the like");
    // A plain "every so many units" schedule: FREQ=MINUTELY;INTERVAL=90 becomes Every 90 with the
    // unit Minute. Given weekdays or month days cannot be expressed that way and refuse the rule.
    const auto custom = [&](EveryUnit unit) -> std::optional<std::string> {
        if (hasByDay || hasByMonthDay) return std::string("a recurrence rule of this form");
        setScheduleType(task, ScheduleType::Custom);
        task.Every = interval;
        setEveryUnit(task, unit);
        return std::nullopt;
    };
    switch (rule.freq) {
        case ICAL_MINUTELY_RECURRENCE:
            return custom(EveryUnit::Minute);
        case ICAL_HOURLY_RECURRENCE:
            return custom(EveryUnit::Hour);
        case ICAL_DAILY_RECURRENCE:
            if (!hasByDay) return custom(EveryUnit::Day);
            // Daily on given weekdays is weekly on them ("every weekday").
            [[fallthrough]];
        case ICAL_WEEKLY_RECURRENCE:
            // Only a weekly rule gets here without weekdays, as a daily one has returned above.
            // FREQ=WEEKLY;INTERVAL=2 becomes every 2 weeks from the start.
            if (!hasByDay) return custom(EveryUnit::Week);
            // The weekday flags repeat every week, so INTERVAL=2 with BYDAY=MO would run twice as
            // often as asked. This holds for daily rules that came down from above too.
            if (interval != 1 || hasByMonthDay)
                return std::string("a rule on given days every few days or weeks");
            setScheduleType(task, ScheduleType::DayOfWeek);
            // The type and some of the flags may already be set when a later day refuses the rule.
            // A caller must therefore drop the task on a refusal, or pass a copy as
            // scheduleFromExport does.
            for (int i = 0; rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
                if (icalrecurrencetype_day_position(rule.by_day[i]) != 0)
                    return std::string("a weekly rule with numbered days");
                setWeekday(task, icalrecurrencetype_day_day_of_week(rule.by_day[i]) - 1);
            }
            // Has to follow the loop, as the start is compared with the days set there. An
            // iCalendar event takes place at its start as well, so with BYDAY=MO,WE a start on a
            // Tuesday would be an occurrence the schedule leaves out.
            if (!DateMatchesSchedule(task)) return std::string("a start on a day the rule skips");
            return std::nullopt;
        case ICAL_MONTHLY_RECURRENCE:
            // Three outcomes: -1 becomes the last day of the month, the start's own day goes on to
            // the plain monthly schedule below, and another day is refused. With a start on the
            // 15th, BYMONTHDAY=15 goes on and BYMONTHDAY=20 is refused.
            if (hasByMonthDay) {
                // Looking at the second place is enough to find a list of several days, because
                // the end mark stands there when only one is given.
                if (hasByDay || interval != 1 || rule.by_month_day[1] != ICAL_RECURRENCE_ARRAY_MAX)
                    return std::string("a monthly rule on several days");
                if (rule.by_month_day[0] == -1) {
                    setScheduleType(task, ScheduleType::DayOfMonth);
                    task.LastDayofMonth = 1;
                    return std::nullopt;
                }
                if (rule.by_month_day[0] != start.day)
                    return std::string("a monthly rule on another day than its start");
            }
            if (hasByDay) {
                if (interval != 1)
                    return std::string("a monthly rule on weekdays every few months");
                setScheduleType(task, ScheduleType::DayOfMonth);
                // Position 1 to 4 picks the flag at position - 1; the last week has its own flag,
                // EveryLast, and is not in this array.
                std::uint8_t* ordinals[] = {&task.Every1st, &task.Every2nd, &task.Every3rd,
                                            &task.Every4th};
                for (int i = 0; rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
                    const int position = icalrecurrencetype_day_position(rule.by_day[i]);
                    // 2TU has position 2 and -1FR has position -1. A day without a number has
                    // position 0 and is refused with 5 and -2, as no flag stands for it.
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
                // The flags are 0 or 1, so their sum is the number chosen. They are read from the
                // task, so the count is right only if none of them was set before this rule.
                for (std::uint8_t f : {task.Sunday, task.Monday, task.Tuesday, task.Wednesday,
                                       task.Thursday, task.Friday, task.Saturday})
                    weekdays += f;
                for (std::uint8_t f :
                     {task.Every1st, task.Every2nd, task.Every3rd, task.Every4th, task.EveryLast})
                    positions += f;
                while (rule.by_day[days] != ICAL_RECURRENCE_ARRAY_MAX) ++days;
                // 1MO,3MO sets one weekday and two positions, 1 * 2 = 2 days, as many as the rule
                // lists. 1MO,3TU sets two of each, and 2 * 2 = 4 against 2 shows that the task
                // would also run on the first Tuesday and the third Monday.
                if (weekdays * positions != days)
                    return std::string("a monthly rule whose weekdays differ by week");
                return std::nullopt;
            }
            // Our months keep the day a short month clamps to: only days every month has.
            if (start.day > 28) return std::string("a monthly rule from the 29th, 30th or 31st");
            // FREQ=MONTHLY alone has its own schedule type; with INTERVAL=3 it becomes every 3
            // months.
            if (interval == 1) {
                setScheduleType(task, ScheduleType::Monthly);
                return std::nullopt;
            }
            return custom(EveryUnit::Month);
        case ICAL_YEARLY_RECURRENCE:
            if (hasByDay || hasByMonthDay) return std::string("a yearly rule on given days");
            // That day exists only in leap years, so a yearly repetition from it has no date of
            // its own in the years between.
            if (start.month == 2 && start.day == 29)
                return std::string("a yearly rule from 29 February");
            if (interval == 1) {
                setScheduleType(task, ScheduleType::Yearly);
                return std::nullopt;
            }
            return custom(EveryUnit::Year);
        // FREQ=SECONDLY ends here too, as does a rule libical left without a frequency.
        default:
            return std::string("a recurrence rule without a known frequency");
    }
}

// Why a rule libical read names what does not exist (it takes BYMONTH=13 and BYHOUR=24);
// nothing when every part is in range.
std::optional<std::string> ruleProblem(const icalrecurrencetype& rule) {
    // One row for each BY list of plain numbers, with the values it may hold. taskFromEvent runs
    // this check before a rule is turned into a schedule, so BYMONTH=13 is reported as a month
    // that does not exist and not merely as a kind of rule that is refused.
    struct Part {
        const short* values;
        int size;
        int low, high;
        bool negative;  // counted from the end as well
        const char* what;
        const char* name;
    };
    const Part parts[] = {
        {rule.by_second, ICAL_BY_SECOND_SIZE, 0, 60, false, "a second", "BYSECOND"},
        {rule.by_minute, ICAL_BY_MINUTE_SIZE, 0, 59, false, "a minute", "BYMINUTE"},
        {rule.by_hour, ICAL_BY_HOUR_SIZE, 0, 23, false, "an hour", "BYHOUR"},
        {rule.by_month_day, ICAL_BY_MONTHDAY_SIZE, 1, 31, true, "a day of the month", "BYMONTHDAY"},
        {rule.by_year_day, ICAL_BY_YEARDAY_SIZE, 1, 366, true, "a day of the year", "BYYEARDAY"},
        {rule.by_week_no, ICAL_BY_WEEKNO_SIZE, 1, 53, true, "a week", "BYWEEKNO"},
        {rule.by_month, ICAL_BY_MONTH_SIZE, 1, 12, false, "a month", "BYMONTH"},
        {rule.by_set_pos, ICAL_BY_SETPOS_SIZE, 1, 366, true, "a position", "BYSETPOS"},
    };
    for (const Part& part : parts) {
        // A list that fills its whole array may have no end mark, so the size limits the loop as
        // well.
        for (int i = 0; i < part.size && part.values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
            const int value = part.values[i];
            // Where counting from the end is allowed the sign is dropped: BYMONTHDAY=-31 is tested
            // as 31 and passes, while 0 stays below the lowest value 1. Elsewhere the sign stays,
            // so BYHOUR=-1 falls below 0.
            const int magnitude = part.negative && value < 0 ? -value : value;
            if (magnitude < part.low || magnitude > part.high)
                return std::string("the RRULE names ") + part.what + " that does not exist (" +
                       part.name + "=" + std::to_string(value) + ")";
        }
    }
    return std::nullopt;
}

// Our own export: the schedule fields it kept as X- properties, each with the checks of
// "add"; the reason when one of them does not hold.
std::optional<std::string> scheduleFromExport(icalcomponent* event, ScheduleRecord& task) {
    // A property that is absent leaves its field as it is, but one that is present without a value
    // is still assigned and has to pass the field's check.
    for (const auto& [property, field] : {std::pair{"X-QUILLVANE-TASKTYPE", "SCH:TaskType"},
                                          {"X-QUILLVANE-SCHEDULETYPE", "SCH:ScheduleType"},
                                          {"X-QUILLVANE-COMMAND", "SCH:Command"},
                                          {"X-QUILLVANE-SHIFT", "SCH:ShiftType"}}) {
        if (!hasX(event, property)) continue;
        if (const auto problem = assignFrom(task, property, field, xValue(event, property)))
            return problem;
    }
    if (hasX(event, "X-QUILLVANE-EVERY")) {
        // "90 minute(s)"
        const std::string every = xValue(event, "X-QUILLVANE-EVERY");
        // The first space divides the two parts: "90" goes to SCH:Every and "minute(s)" to
        // SCH:EveryType.
        const std::size_t space = every.find(' ');
        if (space == std::string::npos)
            return "X-QUILLVANE-EVERY: " + quotedValue(every) +
                   " is not a number and a unit (\"90 minute(s)\")";
        if (const auto problem =
                assignFrom(task, "X-QUILLVANE-EVERY", "SCH:Every", every.substr(0, space)))
            return problem;
        if (const auto problem =
                assignFrom(task, "X-QUILLVANE-EVERY", "SCH:EveryType", every.substr(space + 1)))
            return problem;
    }
    // Comes after the assignments above because it looks at the task as a whole, where each
    // assignment checked a single field.
    if (const auto problem = checkTaskFields(task)) return "X-QUILLVANE-EVERY: " + *problem;
    const std::string excepted = xValue(event, "X-QUILLVANE-EXCEPT");
    // Steps through a list divided by commas. For "weekends,time range", 19 characters long, the
    // names start at 0 and 9, and the next start, 20, ends the loop. A comma at the very end
    // leaves an empty name, which is refused; blanks around a name are not removed either.
    for (std::size_t at = 0; !excepted.empty() && at <= excepted.size();) {
        const std::size_t end = std::min(excepted.find(',', at), excepted.size());
        const std::string name = excepted.substr(at, end - at);
        if (name == "weekends")
            task.ExceptWeekends = 1;
        else if (name == "weekdays")
            task.ExceptWeekdays = 1;
        else if (name == "holidays")
            task.ExceptHolidays = 1;
        else if (name == "time range")
            task.ExceptTime = 1;
        else
            return "X-QUILLVANE-EXCEPT: " + quotedValue(name) +
                   " is not one of weekends, weekdays, holidays or time range";
        at = end + 1;
    }
    // The rule before excepted weekends or weekdays limited its days, when they did.
    const std::string base = xValue(event, "X-QUILLVANE-RRULE");
    // The kept base rule takes precedence over the event's RRULE, which serves only when no base
    // rule was exported.
    icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    const icalrecurrencetype baseRule =
        base.empty() ? icalrecurrencetype{} : icalrecurrencetype_from_string(base.c_str());
    // libical reports a text it cannot read as a rule without a frequency; this is tested before
    // the rule is used below.
    if (!base.empty() && baseRule.freq == ICAL_NO_RECURRENCE)
        return "X-QUILLVANE-RRULE: a rule that cannot be read: " + quotedValue(base);
    if (rrule || !base.empty()) {
        // Works on a copy, because scheduleFrom also sets the type and the interval and may stop
        // halfway. A refusal is no error here: the exported fields already describe the schedule,
        // and the task just keeps its flags.
        ScheduleRecord fromRule = task;
        if (!scheduleFrom(base.empty() ? icalproperty_get_rrule(rrule) : baseRule, fromRule)) {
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
    // Has to come after the flags were copied above, since a rule with weekdays will have set them
    // by then. FREQ=DAILY without BYDAY is read as a Custom schedule and so sets none.
    if (scheduleTypeOf(task) == ScheduleType::DayOfWeek &&
        !(task.Sunday || task.Monday || task.Tuesday || task.Wednesday || task.Thursday ||
          task.Friday || task.Saturday)) {
        // "FREQ=DAILY" stands for every day of the week.
        for (int day = 0; day < 7; ++day) setWeekday(task, day);
    }
    return std::nullopt;
}

// A date-time property's value with the zone its TZID names, looked up among the system's
// zones when the file does not define it; false when the zone is unknown.
bool zonedTime(icalproperty* property, icaltimetype& value) {
    // Without a TZID, or when libical has already attached a zone, the value stays unchanged and
    // the result is true. It must run before localStart, which would take a value without a zone
    // for local time.
    icalparameter* tzid =
        property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    if (tzid && value.zone == nullptr) {
        icaltimezone* zone = icaltimezone_get_builtin_timezone(icalparameter_get_tzid(tzid));
        if (!zone) return false;
        // Attaches the zone without moving the clock time: 09:00 stays 09:00, now in that zone.
        // The conversion to local time is left to localStart.
        value = icaltime_set_timezone(&value, zone);
    }
    return true;
}

// Collects the excluded and added dates as local moments, so that they can be compared with the
// task's own date and time. The first one that cannot be used refuses the event, and those read
// before it remain in the lists.
std::optional<std::string> statedDates(icalcomponent* event, StatedDates& dates) {
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
        icaltimetype value = icalproperty_get_exdate(p);
        if (const auto impossible = impossibleTime(p, value, "an excluded date (EXDATE)"))
            return impossible;
        Moment at;
        // The order matters: zonedTime completes the value that localStart then converts, and
        // localStart is not reached when the zone is unknown.
        if (!zonedTime(p, value) || !localStart(value, at.date, at.time))
            return std::string("an excluded date (EXDATE) in an unknown time zone");
        dates.excluded.push_back(at);
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        icaltimetype value = icalproperty_get_rdate(p).time;
        // An RDATE may hold a period in place of a time, which leaves this time null. It is tested
        // before impossibleTime, which would otherwise complain about the year 0.
        if (icaltime_is_null_time(value))
            return std::string("an added period (RDATE with a period)");
        if (const auto impossible = impossibleTime(p, value, "an added date (RDATE)"))
            return impossible;
        Moment at;
        if (!zonedTime(p, value) || !localStart(value, at.date, at.time))
            return std::string("an added date (RDATE) in an unknown time zone");
        dates.added.push_back(at);
    }
    return std::nullopt;
}

}  // namespace

// A task from an event; the reason when it cannot be one. `dates` receives the event's
// EXDATEs and RDATEs when the task has to perform them (approximate events of our own list
// their occurrences as RDATE only for the reader; their schedule fields say it all).
std::optional<std::string> taskFromEvent(icalcomponent* event, ScheduleRecord& task,
                                         StatedDates& dates) {
    // Comes first, because a part libical dropped would otherwise look as if the event never had
    // it, and a task with a wrong schedule could be made without a word.
    if (const auto why = unreadablePart(event)) return why;
    if (const auto problem =
            assignFrom(task, "SUMMARY", "SCH:Description", text(icalcomponent_get_summary(event))))
        return problem;
    if (const auto problem = assignFrom(task, "DESCRIPTION", "SCH:Message",
                                        text(icalcomponent_get_description(event))))
        return problem;
    // libical gives each of a CATEGORIES list its own property: the first is the category.
    icalproperty* categories = icalcomponent_get_first_property(event, ICAL_CATEGORIES_PROPERTY);
    // A missing category and an empty one both become "General" in the assignment below.
    const std::string category = categories ? text(icalproperty_get_categories(categories)) : "";
    if (const auto problem =
            assignFrom(task, "CATEGORIES", "SCH:Category", category.empty() ? "General" : category))
        return problem;
    icalproperty* startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    // The property is fetched beside the value because its TZID parameter and its written form are
    // needed below.
    icaltimetype start = icalcomponent_get_dtstart(event);
    if (!startProperty || icaltime_is_null_time(start)) return std::string("no start (DTSTART)");
    if (const auto impossible = impossibleTime(startProperty, start, "a start (DTSTART)"))
        return impossible;
    if (!zonedTime(startProperty, start)) return std::string("a start in an unknown time zone");
    // Fills in task.Date and task.Time, on which the schedule, the stated dates and the alarm
    // below build.
    if (!localStart(start, task.Date, task.Time))
        return std::string("no start, or a start in an unknown time zone");
    // The year was tested as written, but the conversion to local time can cross its limits: 23:30
    // UTC on 31 December 2099 is already 2100 in a zone ahead of UTC.
    if (!isStoredDateRange(task.Date))
        return std::string("a start (DTSTART) that falls outside the years 1801 to 2099 here");
    // Applies to our own events and to those of other programs alike, before either kind of
    // schedule is read.
    if (icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY))
        if (const auto wrong = ruleProblem(icalproperty_get_rrule(rrule))) return wrong;
    // The exported schedule type alone decides which way the event is read; other X- properties do
    // not make it one of ours.
    const bool ours = hasX(event, "X-QUILLVANE-SCHEDULETYPE");
    // For an approximate event `dates` stays untouched, so what it held before the call remains.
    if (xValue(event, "X-QUILLVANE-APPROXIMATE").empty())
        if (const auto refused = statedDates(event, dates)) return refused;
    if (ours) {
        if (const auto refused = scheduleFromExport(event, task)) return refused;
    } else {
        // An event from elsewhere names nothing to run, so it becomes a message to display,
        // performed once when it has no RRULE.
        setTaskType(task, TaskType::DisplayMessage);
        icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        if (!rrule) {
            setScheduleType(task, ScheduleType::Once);
        } else if (const auto refused = scheduleFrom(icalproperty_get_rrule(rrule), task)) {
            return refused;
        }
    }
    // A task has a single advance warning, so only the event's first alarm is read.
    if (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT)) {
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        const icaltriggertype when =
            trigger ? icalproperty_get_trigger(trigger) : icaltriggertype{};
        // Summed wide: libical's own sum overflows for long spans.
        const icaldurationtype& d = when.duration;
        // The sign is kept apart from the amounts, so it is applied to the finished sum: 15
        // minutes before the start give -900.
        const std::int64_t seconds =
            !trigger
                ? 0
                : (d.is_neg ? -1 : 1) *
                      ((((static_cast<std::int64_t>(d.weeks) * 7 + d.days) * 24 + d.hours) * 60 +
                        d.minutes) *
                           60 +
                       d.seconds);
        // Only a span before the start becomes a warning. A trigger at a fixed time, one at or
        // after the start, or an alarm without a trigger leaves the warning fields alone.
        if (trigger && icaltime_is_null_time(when.time) && seconds < 0) {
            // Times count hundredths of a second, hence the factor 100. Date and time are worked
            // out in 64 bits, so that a long span cannot overflow before it is checked.
            std::int64_t warn = static_cast<std::int64_t>(task.Time) + seconds * 100;
            std::int64_t day = task.Date;
            // The time of day runs from 1 to kHundredthsPerDay, so 0 or less belongs to an earlier
            // day. With 8640000 hundredths a day, Time 60001 and 900 seconds give -29999; days is
            // (8640000 + 29999) / 8640000 = 1, and the warning falls at 8610001 on the day before.
            if (warn < 1) {
                const std::int64_t days = (kHundredthsPerDay - warn) / kHundredthsPerDay;
                warn += days * kHundredthsPerDay;
                day -= days;
            }
            // Tested before the conversion to Date below, which might not hold a day so far back.
            if (day < kFirstStoredDate)
                return std::string("an alarm (VALARM) that falls before the year 1801");
            task.Warn = 1;
            task.AdvanceWarnDate = static_cast<Date>(day);
            task.AdvanceWarnTime = static_cast<Time>(warn);
        }
    }
    return std::nullopt;
}

namespace {

// The monitor's first `count` occurrences of the task (and its one-off copy) from its start.
std::vector<Moment> performed(const ScheduleRecord& task, const std::optional<ScheduleRecord>& copy,
                              const std::vector<HolidaysRecord>& holidays, std::size_t count) {
    // The numbers 1 and 2 serve only to link the two records within this preview; the caller's
    // task and copy keep their own ID and link.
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
    // The preview may ask questions as the monitor would. Each gets its default button, so no
    // window opens and the same input gives the same answers.
    class DefaultAnswers final : public Prompter {
        int ask(const MessageBoxRequest& request) override { return request.defaultButton; }
    } answers;
    std::vector<PerformedOccurrence> occurrences;
    std::vector<Moment> out;
    // A failed preview counts as no occurrences, which the caller then finds different from the
    // dates the event states.
    if (previewOccurrences(input, answers, occurrences) != StoreCode::Ok) return out;
    for (const PerformedOccurrence& o : occurrences) out.push_back({o.date, o.time});
    return out;
}

}  // namespace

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
    // Starts from the task's own date, so the range compared reaches at least that far even when
    // the stated dates are earlier.
    Date last = start.date;
    for (const auto* list : {&dates.excluded, &dates.added})
        for (const Moment& m : *list) last = std::max(last, m.date);
    // No count means that the last date lies too far ahead to compare, and the event is refused
    // rather than taken unproved.
    const auto count = comparedCount(start, rule, last);
    if (!count) return std::string("added or excluded dates (RDATE, EXDATE) too far ahead");
    const std::vector<Moment> stated =
        statedOccurrences(start, rule, dates.excluded, dates.added, *count);
    // Only an exclusion of the start itself, with the same date and time, can be a skipped next
    // occurrence. Other excluded dates have to be matched by the task's exceptions, or the
    // comparison fails. The flag has to be set before the occurrences are worked out.
    task.SkipNextTime =
        std::find(dates.excluded.begin(), dates.excluded.end(), start) != dates.excluded.end();
    std::vector<Moment> monitor = performed(task, copy, holidays, *count);
    // The lists must agree in number, order, date and time; one difference is enough to go on to
    // the search for a moved occurrence.
    if (monitor == stated) return std::nullopt;
    // The first date the event states and the task would not perform. Only if it is an added one
    // can it be the place an occurrence was moved to.
    const auto missing = std::find_if(stated.begin(), stated.end(), [&](const Moment& m) {
        return std::find(monitor.begin(), monitor.end(), m) == monitor.end();
    });
    if (missing != stated.end() &&
        std::find(dates.added.begin(), dates.added.end(), *missing) != dates.added.end()) {
        // For a weekly task whose start on Monday the 6th is excluded and Tuesday the 7th added,
        // the copy runs once on the 7th. The link and the skip flag are cleared because the copy
        // would otherwise inherit them from the task.
        copy = task;
        setScheduleType(*copy, ScheduleType::Once);
        copy->ExceptionLink = 0;
        copy->SkipNextTime = 0;
        copy->Date = missing->date;
        copy->Time = missing->time;
        // One copy can stand for one date, so the whole list is compared again; a second added
        // date that is not performed still makes it differ.
        if (performed(task, copy, holidays, *count) == stated) return std::nullopt;
        // Takes the attempt back, so that a refused event leaves no copy behind.
        copy.reset();
    }
    return std::string(
        "added or excluded dates (RDATE, EXDATE) other than a skipped next occurrence, one moved "
        "occurrence and this data folder's holidays");
}
// A To Do item from a VTODO; the reason when it cannot be one.
std::optional<std::string> toDoFromComponent(icalcomponent* todo, TodoRecord& item) {
    // As with events, a part that libical dropped refuses the item before anything is taken from
    // it.
    if (const auto why = unreadablePart(todo)) return why;
    const std::string summary = text(icalcomponent_get_summary(todo));
    // Tested before the length, so a summary with a line break is reported as such even when it is
    // also too long.
    if (const auto problem = oneLineProblem(summary))
        return "SUMMARY " + quotedValue(summary) + ": " + *problem;
    if (characterCount(summary) > kToDoWidth)
        return "SUMMARY " + quotedValue(summary) + ": longer than " + std::to_string(kToDoWidth) +
               " characters";
    item.ToDo = summary;
    item.Notes = text(icalcomponent_get_description(todo));
    // Notes may have several lines, so they get the memo check and not the one for a single line.
    if (const auto problem = memoProblem(item.Notes))
        return "DESCRIPTION " + quotedValue(item.Notes) + ": " + *problem;
    if (item.Notes.size() > kNotesBytes)
        return "DESCRIPTION " + quotedValue(item.Notes) + ": longer than " +
               std::to_string(kNotesBytes) + " bytes";
    icalproperty* priority = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY);
    // A missing priority is treated as 0, which in iCalendar means that none is defined.
    const int given = priority ? icalproperty_get_priority(priority) : 0;
    if (given < 0 || given > 9)
        return "PRIORITY \"" + std::to_string(given) + "\": not between 0 and 9";
    // 0 becomes 5, the middle of the range 1 to 9; the other values are kept as given.
    item.Priority = static_cast<std::uint8_t>(given == 0 ? 5 : given);
    item.Category = "General";
    // Only STATUS:COMPLETED marks the item as done. Without a status it stays open, whatever other
    // properties say about its completion.
    item.Done = icalcomponent_get_status(todo) == ICAL_STATUS_COMPLETED;
    return std::nullopt;
}

}  // namespace qv::ical
