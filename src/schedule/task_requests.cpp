// Requests on the tasks from the command line and the session bus.
#include "schedule/task_requests.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>

#include "core/fixed_text.h"
#include "core/iso_date_time.h"
#include "core/shown_text.h"
#include "schedule/schedule_exceptions.h"
#include "schedule/schedule_rules.h"
#include "schedule/schedule_vocabulary.h"
#include "schedule/task_listing.h"
#include "schedule/task_tables.h"
#include "store/change_stamps.h"
#include "store/relation_rules.h"
#include "store/table.h"

namespace qv {
namespace {

// Turns field names and values given as text into a stored task, and reads tasks back for lists,
// summaries and previews. taskFromFields fills a record from the defaults and checks each value
// against the table's field descriptions; addRequestedTask then adds that record and applies the
// schedule exceptions in one transaction. Problems are returned as text, with an empty optional
// for success, and questions get their default answer, so no box opens. The readers take a store
// without the Schedule table as one without tasks.
std::optional<std::int64_t> parseInteger(const std::string& text, std::int64_t low,
                                         std::int64_t high) {
    std::int64_t value = 0;
    // from_chars accepts neither leading blanks nor a plus sign, and a number too large for 64
    // bits gives an error. Comparing `end` with the end of the text refuses leftovers, as in
    // "12x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Whether the text is a real day before 1801 in the form YYYY-MM-DD: it has no day number,
// so it is out of range rather than "not a date".
bool isDayBefore1801(const std::string& text) {
    if (text.size() != 10 ||
        !std::all_of(text.begin(), text.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int year = std::stoi(text.substr(0, 4));
    // The same day in a leap year in range stands for its month and day.
    if (year >= 1801 || !parseIsoDate("2000" + text.substr(4))) return false;
    return text.substr(5) != "02-29" || isLeapYear(year);
}

// Sets one field from its text; an explanation when the value does not fit the field.
std::optional<std::string> assignField(ScheduleRecord& task, const FieldDescriptor& field,
                                       const std::string& value) {
    switch (field.kind) {
        case FieldKind::Text:
        case FieldKind::ZeroText: {
            const std::size_t width = static_cast<std::size_t>(
                field.kind == FieldKind::ZeroText ? field.width - 1 : field.width);
            // A choice takes one of its options, written exactly as the form offers it. An
            // option wider than the field ("Skip (to Next Valid Day)") is stored cut, as the
            // form stores it; that cut text is taken as well.
            if (!field.options.empty()) {
                const std::string_view given = withoutTrailingBlanks(value);
                const auto option = std::find_if(
                    field.options.begin(), field.options.end(),
                    [&given, width](const std::string& o) {
                        return given == o ||
                               given == withoutTrailingBlanks(firstCharacters(o, width));
                    });
                if (option == field.options.end()) return "not one of " + fieldOptionList(field);
                FieldAccess::setText(&task, field, firstCharacters(*option, width));
                return std::nullopt;
            }
            if (const auto problem = oneLineProblem(value)) return *problem;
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
            if (!date && !isDayBefore1801(value)) return std::string("not a date (YYYY-MM-DD)");
            if (!date || (*date != 0 && !isStoredDateRange(*date)))
                return std::string("not between 1801-01-01 and 2099-12-31");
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

// Questions the exception rules would ask are answered with their default.
class DefaultAnswers final : public Prompter {
    int ask(const MessageBoxRequest& request) override { return request.defaultButton; }
};

// Keeps the text of the first warning a rule shows, to be told as the request's error.
class FirstWarning final : public Prompter {
  public:
    int ask(const MessageBoxRequest& request) override {
        if (text.empty()) text = request.text;
        return request.defaultButton;
    }
    std::string text;
};

TaskChange noSuchTask(std::int32_t id) {
    return {TaskChange::Result::NoSuchTask, "no task " + std::to_string(id), {}};
}

TaskChange storeFailure(const std::string& error) {
    return {TaskChange::Result::Failed, error, {}};
}

// Adds the task's category to the (open) Categories table when it is not listed yet.
StoreCode listCategory(Table<CategoriesRecord>& categories, const std::string& category) {
    if (withoutTrailingBlanks(category).empty()) return StoreCode::Ok;
    const StoreCode found = categories.get(CategoriesKey::KeyCategory, {category});
    if (found != StoreCode::NotFound) return found;
    categories.record().Category = category;
    return categories.add();
}

}  // namespace

void newTaskDefaults(ScheduleRecord& task, const Moment& at) {
    task.Date = at.date;
    task.Time = at.time;
    setTaskType(task, TaskType::None);
    setScheduleType(task, ScheduleType::DayOfWeek);
    task.Sunday = task.Monday = task.Tuesday = task.Wednesday = task.Thursday = task.Friday =
        task.Saturday = 1;
    task.EveryLast = 1;
    task.Warn = 1;
    task.Every = 1;
    setEveryUnit(task, EveryUnit::Hour);
    task.Category = "General";
}

std::string fieldOptionList(const FieldDescriptor& field) {
    std::string list;
    for (std::size_t i = 0; i < field.options.size(); ++i) {
        // The last option is joined with "or" and the earlier ones with commas: three options give
        // "A", "B" or "C", and a single one stands alone.
        if (i > 0) list += i + 1 == field.options.size() ? " or " : ", ";
        list += "\"" + field.options[i] + "\"";
    }
    return list;
}

std::optional<std::string> taskFromFields(const std::vector<TaskFieldValue>& fields,
                                          const Moment& at, ScheduleRecord& task) {
    const TableDescriptor& table = scheduleTable();
    newTaskDefaults(task, at);
    // Days and ordinals are chosen as a set: naming one of a group starts that group empty.
    for (const char* name : {"SCH:DayOfWeekGroup", "SCH:EveryOrdinal"}) {
        const auto group =
            std::find_if(table.groups.begin(), table.groups.end(),
                         [name](const GroupDescriptor& g) { return g.name == name; });
        if (group == table.groups.end()) continue;
        const auto inGroup = [&group, &table](const TaskFieldValue& assignment) {
            const int index = table.fieldIndex(assignment.first);
            return index >= group->first && index < group->first + group->count;
        };
        if (std::none_of(fields.begin(), fields.end(), inGroup)) continue;
        for (int i = group->first; i < group->first + group->count; ++i)
            FieldAccess::setNumber(&task, table.fields[static_cast<std::size_t>(i)], 0);
    }
    std::set<std::string> given;
    for (const auto& [name, value] : fields) {
        const int fieldIndex = table.fieldIndex(name);
        const int memoIndex = table.memoIndex(name);
        if (fieldIndex >= 0 || memoIndex >= 0) {
            const std::string fullName =
                fieldIndex >= 0 ? table.fields[fieldIndex].name : table.memos[memoIndex].name;
            if (!given.insert(fullName).second) return fullName + " is given twice";
        }
        if (const auto problem = assignTaskField(task, name, value)) return problem;
    }
    if (!given.count("SCH:Date")) task.Date = firstScheduledDate(task, at.date);
    return checkTaskFields(task);
}

std::optional<std::string> assignTaskField(ScheduleRecord& task, const std::string& name,
                                           const std::string& value) {
    const TableDescriptor& table = scheduleTable();
    const int fieldIndex = table.fieldIndex(name);
    const int memoIndex = table.memoIndex(name);
    if (fieldIndex < 0 && memoIndex < 0) {
        // A name is shown whole only when short: a refusal never echoes a huge text back.
        const std::string shown = firstCharacters(name, kQuotedCharacters);
        return "unknown field " + escapedText(shown) +
               (shown.size() < name.size() ? "... (" + std::to_string(name.size()) + " bytes)"
                                           : std::string());
    }
    const std::string fullName =
        fieldIndex >= 0 ? table.fields[fieldIndex].name : table.memos[memoIndex].name;
    if (fieldIndex == table.identityField)
        return fullName + " is assigned by the store (the next free identity)";
    if (memoIndex >= 0) {
        const MemoDescriptor& memo = table.memos[memoIndex];
        if (value.size() > memo.maximum)
            return "bad value for " + fullName + " " + quotedValue(value) + ": longer than " +
                   std::to_string(memo.maximum) + " bytes";
        if (const auto problem = memoProblem(value))
            return "bad value for " + fullName + " " + quotedValue(value) + ": " + *problem;
        FieldAccess::setMemo(&task, memo, value);
        return std::nullopt;
    }
    if (const auto problem = assignField(task, table.fields[fieldIndex], value))
        return "bad value for " + fullName + " " + quotedValue(value) + ": " + *problem;
    return std::nullopt;
}

std::optional<std::string> checkTaskFields(const ScheduleRecord& task) {
    if (scheduleTypeOf(task) == ScheduleType::Custom &&
        (task.Every < kFewestEvery || task.Every > kMostEvery))
        return "bad value for SCH:Every \"" + std::to_string(task.Every) +
               "\": a Custom schedule repeats every " + std::to_string(kFewestEvery) + " to " +
               std::to_string(kMostEvery) + " units";
    return std::nullopt;
}

AddedTask addRequestedTask(Store& store, ScheduleRecord task, const Clock& clock,
                           const Moment& asked) {
    AddedTask added;
    ScheduleTable tasks(store);
    ScriptingTable items(store);
    HolidaysTable holidays(store);
    for (StoreCode code : {tasks.open(), items.open(), holidays.open()}) {
        if (code != StoreCode::Ok) {
            added.error = "cannot open the tables: " + store.lastError().describe();
            return added;
        }
    }
    if (store.beginTransaction({&scheduleTable(), &scriptingTable(), &holidaysTable()}) !=
        StoreCode::Ok) {
        added.error = "the store is busy: " + store.lastError().describe();
        return added;
    }
    task.ID = 0;
    added = saveRequestedTask(tasks, items, holidays, task, clock, asked);
    if (!added.error.empty()) {
        (void)store.rollback();  // `added.error` is the failure to report
        return added;
    }
    if (store.commit() != StoreCode::Ok) {
        added.error = "cannot add the task: " + store.lastError().describe();
        added.id = 0;
        added.warnings.clear();
    }
    return added;
}

AddedTask saveRequestedTask(ScheduleTable& tasks, ScriptingTable& items, HolidaysTable& holidays,
                            ScheduleRecord task, const Clock& clock, const Moment& asked) {
    AddedTask added;
    Store& store = tasks.store();
    StoreCode failure = task.ID == 0 ? AddArrivingTask(tasks, task, stationUserId(store), clock)
                                     : storeTask(tasks, task);
    added.id = task.ID;
    DefaultAnswers answers;
    ExceptionContext exceptions{tasks, items, holidays, clock, answers};
    if (failure == StoreCode::Ok && !ApplyExceptions(task, false, exceptions, &failure) &&
        failure == StoreCode::Ok)
        failure = storeTask(tasks, task);
    if (failure != StoreCode::Ok) {
        added.error = "cannot add the task: " + store.lastError().describe();
        added.id = 0;
        return added;
    }
    if (task.Date != 0 && !DateMatchesSchedule(task))
        added.warnings.push_back("Date given does not match schedule type.");
    // The calendar asks before it takes a past day; a request is added, with a word that it
    // falls due as soon as the program runs.
    if (scheduleTypeOf(task) == ScheduleType::Once && task.Date != 0 &&
        CompareDateTime(task.Date, task.Time, asked.date, asked.time) < 0) {
        added.warnings.push_back(std::string(task.Date < asked.date
                                                 ? "You have selected a date earlier than today."
                                                 : "You have selected a time earlier than now.") +
                                 " The task falls due at once.");
    }
    return added;
}

TaskChange changeRequestedTask(Store& store, std::int32_t id,
                               const std::vector<TaskFieldValue>& fields, const Clock& clock,
                               const std::function<void()>& beforeWrite) {
    if (!store.tableExists(scheduleTable())) return noSuchTask(id);
    ScheduleTable tasks(store);
    if (tasks.open() != StoreCode::Ok)
        return storeFailure("cannot open the tasks: " + store.lastError().describe());
    tasks.watch();
    const StoreCode found = tasks.get(ScheduleKey::KeyID, {std::int64_t{id}});
    if (found == StoreCode::NotFound) return noSuchTask(id);
    if (found != StoreCode::Ok)
        return storeFailure("cannot read task " + std::to_string(id) + ": " +
                            store.lastError().describe());
    FirstWarning warning;
    RelationRules rules(store, warning);
    rules.RememberOldValues(tasks);
    ScheduleRecord& task = tasks.record();
    const TableDescriptor& table = scheduleTable();
    std::set<std::string> given;
    for (const auto& [name, value] : fields) {
        const int fieldIndex = table.fieldIndex(name);
        const int memoIndex = table.memoIndex(name);
        if (fieldIndex >= 0 || memoIndex >= 0) {
            const std::string fullName =
                fieldIndex >= 0 ? table.fields[fieldIndex].name : table.memos[memoIndex].name;
            if (!given.insert(fullName).second)
                return {TaskChange::Result::BadField, fullName + " is given twice", {}};
        }
        if (const auto problem = assignTaskField(task, name, value))
            return {TaskChange::Result::BadField, *problem, {}};
    }
    if (const auto problem = checkTaskFields(task))
        return {TaskChange::Result::BadField, *problem, {}};
    stampChange(task, stationUserId(store), clock);
    // Opened before the write's transaction: a table created on opening commits on its own.
    ScheduleTable copies(store);
    ScriptingTable items(store);
    HolidaysTable holidays(store);
    Table<CategoriesRecord> categories(store);
    for (StoreCode code : {copies.open(), items.open(), holidays.open(), categories.open()})
        if (code != StoreCode::Ok)
            return storeFailure("cannot open the tables: " + store.lastError().describe());
    // As the task form's save: the excepted days and time range apply to the task as changed,
    // replacing the copy made for an earlier moved occurrence, in the transaction of the
    // watched write.
    const ScheduleRecord entered = task;
    DefaultAnswers answers;
    const auto alongside = [&] {
        task = entered;
        ExceptionContext exceptions{copies, items, holidays, clock, answers};
        StoreCode failure = StoreCode::Ok;
        ApplyExceptionsForSave(task, true, exceptions, &failure);
        return failure != StoreCode::Ok ? failure : listCategory(categories, task.Category);
    };
    if (beforeWrite) beforeWrite();
    if (rules.UpdateRule(tasks.cursor(), updateFromForm(table), alongside) != 0)
        return storeFailure(warning.text);
    TaskChange changed;
    if (task.Date != 0 && !DateMatchesSchedule(task))
        changed.warnings.push_back("Date given does not match schedule type.");
    return changed;
}

TaskChange removeRequestedTask(Store& store, std::int32_t id) {
    if (!store.tableExists(scheduleTable())) return noSuchTask(id);
    ScheduleTable tasks(store);
    if (tasks.open() != StoreCode::Ok)
        return storeFailure("cannot open the tasks: " + store.lastError().describe());
    const StoreCode found = tasks.get(ScheduleKey::KeyID, {std::int64_t{id}});
    if (found == StoreCode::NotFound) return noSuchTask(id);
    if (found != StoreCode::Ok)
        return storeFailure("cannot read task " + std::to_string(id) + ": " +
                            store.lastError().describe());
    const ScheduleRecord task = tasks.record();
    const RecordPosition position = tasks.cursor().position();
    FirstWarning warning;
    RelationRules rules(store, warning);
    // The moved occurrence first: should the task's own delete then fail, the task stays
    // with a link to a copy that is gone, which its next save passes over.
    if (task.ExceptionLink != 0 && task.ExceptionLink != id &&
        tasks.get(ScheduleKey::KeyID, {std::int64_t{task.ExceptionLink}}) == StoreCode::Ok &&
        isCopyOf(tasks.record(), task) && rules.DeleteRule(tasks) != 0)
        return storeFailure(warning.text);
    if (tasks.cursor().reget(position) != StoreCode::Ok)
        return storeFailure("cannot read task " + std::to_string(id) + ": " +
                            store.lastError().describe());
    if (rules.DeleteRule(tasks) != 0) return storeFailure(warning.text);
    return {};
}

std::optional<std::string> forEachTask(Store& store, bool all,
                                       const std::function<void(const ScheduleRecord&)>& line) {
    TaskListing listing(store, all);
    while (listing.readPage(1000, line)) {
    }
    return listing.error();
}

TaskSummary summarizeTask(const ScheduleRecord& task) {
    return {task.ID,
            isoDate(task.Date) + ' ' + isoTime(task.Time),
            std::string(withoutTrailingBlanks(task.TaskType)),
            std::string(withoutTrailingBlanks(task.ScheduleType)),
            std::string(withoutTrailingBlanks(task.Description)),
            task.Disabled != 0,
            std::string(withoutTrailingBlanks(task.Category))};
}

// False covers a table that is absent or cannot be opened as well as an unknown id, without
// telling which. `task` is changed only on success.
bool readTask(Store& store, std::int32_t id, ScheduleRecord& task) {
    if (!store.tableExists(scheduleTable())) return false;
    Table<ScheduleRecord> tasks(store);
    if (tasks.open() != StoreCode::Ok ||
        tasks.get(ScheduleKey::KeyID, {std::int64_t{id}}) != StoreCode::Ok)
        return false;
    task = tasks.record();
    return true;
}

// Only a missing task makes this fail. Copies and holidays are appended to the lists in `input`,
// so one used before would keep its old entries.
bool readPreviewInput(Store& store, std::int32_t id, OccurrencePreviewInput& input) {
    if (!readTask(store, id, input.task)) return false;
    const std::int32_t link = input.task.ExceptionLink;
    ScheduleRecord copy;
    // A link whose record is gone or disabled is passed over, and the preview goes on without a
    // linked copy.
    if (link != 0 && readTask(store, link, copy) && !copy.Disabled)
        input.linkedCopies.push_back(copy);
    // Holidays are optional: without the table the list gains nothing, and a failing read ends it
    // with those read so far.
    if (store.tableExists(holidaysTable())) {
        Table<HolidaysRecord> holidays(store);
        if (holidays.open() == StoreCode::Ok &&
            holidays.set(HolidaysKey::KeyHolidayDate) == StoreCode::Ok)
            while (holidays.next() == StoreCode::Ok) input.holidays.push_back(holidays.record());
    }
    return true;
}

}  // namespace qv
