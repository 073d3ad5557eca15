// VEVENTs become tasks, VTODOs To Do items. Events written by the export come back with their
// own schedule fields; those of other calendar programs are mapped to the schedule type that
// performs exactly their recurrence, and refused when none does.
#include "exchange/ical/ical_import.h"

#include <libical/ical.h>

#include <algorithm>
#include <set>

#include "core/fixed_text.h"
#include "core/shown_text.h"
#include "exchange/ical/ical_event_reading.h"
#include "exchange/ical/ical_uids.h"
#include "platform/clock.h"
#include "schedule/occurrence_preview.h"
#include "schedule/schedule_rules.h"
#include "schedule/task_requests.h"
#include "schedule/task_tables.h"
#include "store/change_stamps.h"
#include "store/table.h"

namespace qv::ical {
namespace {

std::vector<HolidaysRecord> readHolidays(Store& store) {
    std::vector<HolidaysRecord> out;
    Table<HolidaysRecord> holidays(store);
    if (store.tableExists(holidaysTable()) && holidays.open() == StoreCode::Ok &&
        holidays.set(HolidaysKey::KeyHolidayDate) == StoreCode::Ok)
        while (holidays.next() == StoreCode::Ok) out.push_back(holidays.record());
    return out;
}

// The tables an import writes, opened before its one transaction.
struct ImportTables {
    explicit ImportTables(Store& store)
        : store(store), tasks(store), items(store), holidays(store), todos(store), uids(store) {}
    Store& store;
    ScheduleTable tasks;
    ScriptingTable items;
    HolidaysTable holidays;
    Table<TodoRecord> todos;
    ImportedUids uids;
};

// The monitor answers no question while an import writes.
class DefaultAnswers final : public Prompter {
    int ask(const MessageBoxRequest& request) override { return request.defaultButton; }
};

// Writes the event's task: over the task an earlier import of its UID made, else as a new one.
// A task whose state has been matched with its event as it stands (`matched`) keeps it: its
// exceptions were applied there already. An error is the store's: the import stops.
std::optional<std::string> writeTask(ImportTables& tables, const std::string& uid,
                                     ScheduleRecord task, std::optional<ScheduleRecord> copy,
                                     bool matched, const Clock& clock, bool& updated) {
    const auto storeError = [&] {
        return "cannot add the task: " + tables.store.lastError().describe();
    };
    DefaultAnswers answers;
    ScheduleRecord earlier;
    // The task is written over only while it holds what the import wrote (for a task this
    // store exported, what the file says): a task added since under a freed identity is not.
    const auto found = uid.empty() ? std::nullopt : tables.uids.find(uid, UidKind::Task);
    if (found && readTask(tables.store, static_cast<std::int32_t>(found->record), earlier) &&
        sameText(earlier.Description, found->text.value_or(task.Description))) {
        updated = true;
        task.ID = earlier.ID;
        // What a calendar file never carries stays as it was set here.
        task.User = earlier.User;
        task.Path = earlier.Path;
        task.Alarm = earlier.Alarm;
        task.AlarmFile = earlier.AlarmFile;
        task.SkipIfMissed = earlier.SkipIfMissed;
        task.NoHistory = earlier.NoHistory;
        task.LastRunDate = earlier.LastRunDate;
        task.LastRunTime = earlier.LastRunTime;
        // The one-off copy of a moved occurrence is made again from the file.
        if (earlier.ExceptionLink != 0 &&
            deleteTaskAndScripts(tables.tasks, tables.items, earlier.ExceptionLink, answers) !=
                StoreCode::Ok)
            return storeError();
    }
    if (matched) {
        const std::string user = stationUserId(tables.store);
        StoreCode code = task.ID == 0 ? AddArrivingTask(tables.tasks, task, user, clock)
                                      : storeTask(tables.tasks, task);
        if (code == StoreCode::Ok && copy) {
            code = AddArrivingTask(tables.tasks, *copy, user, clock);
            task.ExceptionLink = copy->ID;
            if (code == StoreCode::Ok) code = storeTask(tables.tasks, task);
        }
        if (code != StoreCode::Ok) return storeError();
    } else {
        const AddedTask saved = saveRequestedTask(tables.tasks, tables.items, tables.holidays, task,
                                                  clock, clock.moment());
        if (!saved.error.empty()) return saved.error;
        task.ID = saved.id;
    }
    if (!uid.empty() &&
        tables.uids.remember(uid, UidKind::Task, task.ID, task.Description) != StoreCode::Ok)
        return storeError();
    return std::nullopt;
}

// Writes the To Do item over the one an earlier import of its UID made, else as a new one. An
// error is the store's: the import stops.
std::optional<std::string> writeToDo(ImportTables& tables, const std::string& uid,
                                     const TodoRecord& item, const Clock& clock, bool& updated) {
    const auto earlier = uid.empty() ? std::nullopt : tables.uids.find(uid, UidKind::ToDo);
    StoreCode code = StoreCode::NoRecord;
    if (earlier) {
        code = tables.todos.reget(RecordPosition{earlier->record});
        // Only while it holds what the import wrote: its row may have gone to another item.
        if (code == StoreCode::Ok &&
            !sameText(tables.todos.record().ToDo, earlier->text.value_or(item.ToDo)))
            code = StoreCode::NoRecord;
        if (code == StoreCode::Ok) {
            updated = true;
            tables.todos.record() = item;
            code = tables.todos.put();
        } else if (code != StoreCode::NoRecord) {
            code = StoreCode::StoreSpecific;
        }
    }
    if (code == StoreCode::NoRecord) {
        TodoRecord arriving = item;
        stampArrival(arriving, stationUserId(tables.store), clock, tables.todos.count());
        code = tables.todos.add(arriving);
    }
    if (code == StoreCode::Ok && !uid.empty())
        code = tables.uids.remember(uid, UidKind::ToDo, tables.todos.position().row, item.ToDo);
    if (code != StoreCode::Ok)
        return "cannot add the To Do item: " + tables.store.lastError().describe();
    return std::nullopt;
}

// The parts of a file the import takes, and those it does not, with the reason.
struct CalendarParts {
    std::vector<icalcomponent*> events;
    std::vector<icalcomponent*> todos;
    std::vector<std::pair<std::string, std::string>> refused;  // what, why
};

std::string kindName(icalcomponent* component) {
    return text(icalcomponent_kind_to_string(icalcomponent_isa(component)));
}

// A part by its summary, else its kind and UID.
std::string partName(icalcomponent* component) {
    const std::string summary = text(icalcomponent_get_summary(component));
    if (!summary.empty()) return summary;
    const std::string uid = text(icalcomponent_get_uid(component));
    return kindName(component) + (uid.empty() ? "" : " " + uid);
}

void refuseWithin(icalcomponent* component, const std::string& why, CalendarParts& parts) {
    const icalcomponent_kind kind = icalcomponent_isa(component);
    if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT ||
        kind == ICAL_VJOURNAL_COMPONENT) {
        parts.refused.emplace_back(partName(component), why);
        return;
    }
    for (icalcomponent* inner = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT);
         inner; inner = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        refuseWithin(inner, why, parts);
}

void collectCalendar(icalcomponent* calendar, CalendarParts& parts) {
    for (icalproperty* error = icalcomponent_get_first_property(calendar, ICAL_XLICERROR_PROPERTY);
         error; error = icalcomponent_get_next_property(calendar, ICAL_XLICERROR_PROPERTY))
        parts.refused.emplace_back("VCALENDAR",
                                   unreadable(text(icalproperty_get_xlicerror(error))));
    for (icalcomponent* inner = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT);
         inner; inner = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        switch (icalcomponent_isa(inner)) {
            case ICAL_VEVENT_COMPONENT:
                parts.events.push_back(inner);
                break;
            case ICAL_VTODO_COMPONENT:
                parts.todos.push_back(inner);
                break;
            case ICAL_VTIMEZONE_COMPONENT:
                if (const auto why = unreadablePart(inner)) {
                    icalproperty* tzid =
                        icalcomponent_get_first_property(inner, ICAL_TZID_PROPERTY);
                    parts.refused.emplace_back(
                        "VTIMEZONE " + (tzid ? text(icalproperty_get_tzid(tzid)) : std::string()),
                        *why);
                }
                break;
            case ICAL_VCALENDAR_COMPONENT:
                refuseWithin(inner, "in a VCALENDAR inside another VCALENDAR", parts);
                break;
            default:
                parts.refused.emplace_back(
                    partName(inner),
                    "a " + kindName(inner) + ", which no task or To Do item holds");
                break;
        }
    }
}

// Every VCALENDAR of the file (a file may hold several one after the other); what stands
// outside one is not imported.
CalendarParts collectParts(icalcomponent* root) {
    CalendarParts parts;
    const auto outside = [&](icalcomponent* component) {
        if (icalcomponent_isa(component) == ICAL_VCALENDAR_COMPONENT)
            collectCalendar(component, parts);
        else
            refuseWithin(component, "outside any VCALENDAR", parts);
    };
    if (icalcomponent_isa(root) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* top = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT); top;
             top = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT))
            outside(top);
    } else {
        outside(root);
    }
    return parts;
}

ImportOutcome importParts(Store& store, const CalendarParts& parts, const Clock& clock) {
    ImportOutcome outcome;
    outcome.refused = parts.refused;
    ImportTables tables(store);
    for (StoreCode code :
         {tables.tasks.open(), tables.items.open(), tables.holidays.open(), tables.todos.open()}) {
        if (code != StoreCode::Ok) {
            outcome.failure = "cannot open the tables: " + store.lastError().describe();
            return outcome;
        }
    }
    // One transaction: an import ended part-way keeps nothing.
    if (store.beginTransaction({&scheduleTable(), &scriptingTable(), &holidaysTable(),
                                &todoTable()}) != StoreCode::Ok) {
        outcome.failure = "the store is busy: " + store.lastError().describe();
        return outcome;
    }
    const auto stop = [&](const std::string& why) {
        outcome.failure = why;
        (void)store.rollback();  // `why` is the failure to report
        return outcome;
    };
    if (tables.uids.prepare() != StoreCode::Ok)
        return stop("cannot keep the UIDs: " + store.lastError().describe());
    const std::vector<HolidaysRecord> holidays = readHolidays(store);
    std::set<std::pair<std::string, UidKind>> seen;
    const auto repeatedUid = [&](icalcomponent* component, UidKind kind) {
        const std::string uid = text(icalcomponent_get_uid(component));
        if (uid.empty() || seen.insert({uid, kind}).second) return false;
        outcome.refused.emplace_back(
            partName(component),
            "its UID " + quotedValue(uid) + " is that of an earlier part of the file");
        return true;
    };
    for (icalcomponent* event : parts.events) {
        if (repeatedUid(event, UidKind::Task)) continue;
        ScheduleRecord task;
        StatedDates dates;
        const std::string name = partName(event);
        if (const auto why = taskFromEvent(event, task, dates)) {
            outcome.refused.emplace_back(name, *why);
            continue;
        }
        std::optional<ScheduleRecord> copy;
        bool updated = false;
        if (dates.any()) {
            if (const auto why = matchStatedDates(event, dates, holidays, task, copy)) {
                outcome.refused.emplace_back(name, *why);
                continue;
            }
        }
        if (const auto failed = writeTask(tables, text(icalcomponent_get_uid(event)), task, copy,
                                          dates.any(), clock, updated))
            return stop(quotedValue(name) + ": " + *failed);
        ++outcome.added;
        outcome.updated += updated;
    }
    for (icalcomponent* todo : parts.todos) {
        if (repeatedUid(todo, UidKind::ToDo)) continue;
        TodoRecord item;
        const std::string name = partName(todo);
        if (const auto why = toDoFromComponent(todo, item)) {
            outcome.refused.emplace_back(name, *why);
            continue;
        }
        bool updated = false;
        if (const auto failed =
                writeToDo(tables, text(icalcomponent_get_uid(todo)), item, clock, updated))
            return stop(quotedValue(name) + ": " + *failed);
        ++outcome.added;
        outcome.updated += updated;
    }
    if (store.commit() != StoreCode::Ok) {
        outcome.failure = "cannot save the import: " + store.lastError().describe();
        return outcome;
    }
    return outcome;
}

}  // namespace

ImportOutcome importCalendar(Store& store, const ReadCalendar& read, const Clock& clock) {
    CalendarParts parts = collectParts(read.root);
    // Named first, as they stand before or between the calendars; the first few by their
    // number: a file of such lines is named by its start.
    std::vector<std::pair<std::string, std::string>> outside;
    constexpr std::size_t kNamedLines = 5;
    for (std::size_t i = 0; i < read.outsideLines.size() && i < kNamedLines; ++i)
        outside.emplace_back("line " + std::to_string(read.outsideLines[i]),
                             "a line outside any component (BEGIN: ... END:)");
    if (read.outsideLines.size() > kNamedLines)
        outside.emplace_back(std::to_string(read.outsideLines.size() - kNamedLines) + " more lines",
                             "lines outside any component (BEGIN: ... END:)");
    parts.refused.insert(parts.refused.begin(), outside.begin(), outside.end());
    return importParts(store, parts, clock);
}

}  // namespace qv::ical
