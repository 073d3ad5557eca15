// The schedule and category reports' contents, orders and filters.
#include "exchange/schedule_reports.h"

#include "core/fixed_text.h"
#include "core/pictures.h"
#include "exchange/key_order_reader.h"
#include "schedule/schedule_vocabulary.h"

namespace qv {

namespace {

// Turns schedule and category records into the titles, columns and text rows the report engine
// prints, and decides which records are read and in what order. A definition and its row function
// belong together by position: the first texts of a row fill the columns, and further texts become
// detail lines, so a column added to one must be added to the other. Schedule reads go through
// scheduleReader, which sets up a key-ordered reader with optional bounds and filter. The
// functions that return rows drain their reader with readReportRows, while briefScheduleReader
// hands its reader to the caller to run.
constexpr const char* kScheduleLabel = "Schedule";

// Dropping the trailing blanks keeps them out of the width measuring, and turns a field of blanks
// into an empty text, which the layout skips.
QString text(const std::string& value) {
    return QString::fromStdString(std::string(withoutTrailingBlanks(value)));
}

QString date(Date value, const std::string& dateFormat) {
    return QString::fromStdString(FormatDate(value, dateFormat));
}

QString time(Time value) {
    return QString::fromStdString(formatTimePicture(value, "T3"));
}

// The trim removes the joining space when either part formats to nothing, so a lone date or a lone
// time prints without a stray blank.
QString dateAndTime(Date d, Time t, const std::string& dateFormat) {
    return (date(d, dateFormat) + QLatin1Char(' ') + time(t)).trimmed();
}

// Which of a task's repetition fields its schedule type reads, as the task form shows them.
struct Repetition {
    // The flags Sunday to Saturday count.
    bool weekdays = false;
    // The flags Every1st to Every4th and EveryLast count.
    bool ordinals = false;
    bool monthEnd = false;
    // The interval counts: Every together with EveryType.
    bool every = false;
};

// Once, Monthly and Yearly return with nothing set, so repetition fields still filled in on such a
// record are not printed as if they applied.
Repetition repetitionOf(const ScheduleRecord& task) {
    const ScheduleType type = scheduleTypeOf(task);
    Repetition r;
    if (type == ScheduleType::Once || type == ScheduleType::Monthly || type == ScheduleType::Yearly)
        return r;
    if (type == ScheduleType::DayOfWeek) {
        r.weekdays = true;
    } else if (type == ScheduleType::DayOfMonth) {
        // Month End alone decides the day: the ordinals and weekdays are not consulted.
        r.monthEnd = task.LastDayofMonth != 0;
        // Both follow from monthEnd: with LastDayofMonth set, a record that also has Every2nd and
        // Monday set shows "Month End" and neither of the other two.
        r.weekdays = r.ordinals = !r.monthEnd;
    } else {
        r.every = true;  // every other type repeats by its interval
    }
    return r;
}

// The labels of a record's set flags, in the form's order, on one line: the repetition
// fields its schedule type uses, then the flags every task has.
QString setFlags(const ScheduleRecord& task) {
    const Repetition repetition = repetitionOf(task);
    QStringList set;
    // A label needs both conditions: the schedule type uses the field, and the field is not zero.
    const auto add = [&set](bool shown, std::uint8_t value, const char* label) {
        if (shown && value) set << QString::fromLatin1(label);
    };
    const std::pair<std::uint8_t, const char*> weekdays[] = {
        {task.Sunday, "Sunday"},       {task.Monday, "Monday"},     {task.Tuesday, "Tuesday"},
        {task.Wednesday, "Wednesday"}, {task.Thursday, "Thursday"}, {task.Friday, "Friday"},
        {task.Saturday, "Saturday"},
    };
    const std::pair<std::uint8_t, const char*> ordinals[] = {
        {task.Every1st, "1st"}, {task.Every2nd, "2nd"},   {task.Every3rd, "3rd"},
        {task.Every4th, "4th"}, {task.EveryLast, "Last"},
    };
    // The order of these calls is the printed order. A day-of-month task with Every2nd, Monday and
    // Alarm set, and LastDayofMonth zero, gives "2nd, Monday, Alarm".
    for (const auto& [value, label] : ordinals) add(repetition.ordinals, value, label);
    add(repetition.monthEnd, task.LastDayofMonth, "Month End");
    for (const auto& [value, label] : weekdays) add(repetition.weekdays, value, label);
    add(true, task.SkipNextTime, "Skip Next Time");
    add(true, task.Alarm, "Alarm");
    add(true, task.Warn, "Warn if not run on specified date");
    add(true, task.UserSkip, "Give option to skip before performing");
    add(true, task.Disabled, "Disabled");
    // With no flag set this is an empty text, which prints no detail line.
    return set.join(QStringLiteral(", "));
}

}  // namespace

// The one place that ties an order to its label and its table key; briefOrderKey searches it. The
// table is built on the first call and lives until the program ends, so the reference may be kept.
const std::array<BriefOrderChoice, 6>& briefOrders() {
    static const std::array<BriefOrderChoice, 6> orders{{
        {BriefOrder::Date, "Date", ScheduleKey::KeyDate},
        {BriefOrder::Category, "Category", ScheduleKey::KeyCategory},
        {BriefOrder::Description, "Description", ScheduleKey::KeyTaskName},
        {BriefOrder::TaskType, "Task Type", ScheduleKey::KeyTaskType},
        {BriefOrder::AdvanceWarning, "Adv. Warn", ScheduleKey::KeyAdvanced},
        {BriefOrder::CategoryDate, "Category/Date", ScheduleKey::KeyCategoryDate},
    }};
    return orders;
}

ScheduleKey briefOrderKey(BriefOrder order) {
    for (const BriefOrderChoice& choice : briefOrders())
        if (choice.order == order) return choice.key;
    // An order that is not in the table reads by date.
    return ScheduleKey::KeyDate;
}

// A criterion that is not selected lets every task through, and both must pass when both are
// selected. The date bounds are inclusive: a range from 100 to 110 keeps 100 and 110 and drops
// 111.
bool ReportCriteria::accepts(const ScheduleRecord& task) const {
    if (selectedCategory && !sameText(task.Category, category)) return false;
    if (selectedDates && (task.Date < from || task.Date > to)) return false;
    return true;
}

// Gives nullopt when the criteria can be used. Equal dates are accepted as a range of one day, and
// the dates are not compared at all unless the date filter is selected.
std::optional<std::string> criteriaProblem(const ReportCriteria& criteria) {
    if (criteria.selectedDates && criteria.from > criteria.to) return std::string(kFromAfterToText);
    return std::nullopt;
}

// Date and Time are sized to their widest text, and the other four share what is left by 16, 15,
// 27 and 17 of 75. Description thus gets 27/75, or 36 percent, of the rest, unless a heading has
// to be held at its own width.
ReportDefinition scheduleReportDefinition() {
    return {QStringLiteral("Schedule"),
            {},
            {{QStringLiteral("Date"), 12, true},
             {QStringLiteral("Time"), 11, true},
             {QStringLiteral("Task Type"), 16},
             {QStringLiteral("Category"), 15},
             {QStringLiteral("Description"), 27},
             {QStringLiteral("Schedule Type"), 17}}};
}

// The first six texts match the six columns of scheduleReportDefinition; whatever is appended
// after them prints as detail lines, in the order appended.
ReportRow scheduleReportRow(const ScheduleRecord& task, const std::string& dateFormat) {
    ReportRow row{date(task.Date, dateFormat), time(task.Time),        text(task.TaskType),
                  text(task.Category),         text(task.Description), text(task.ScheduleType)};
    // Detail lines under the record: only those with something to say.
    if (!withoutTrailingBlanks(task.Command).empty())
        row << QStringLiteral("Command: ") + text(task.Command);
    if (!task.Message.empty()) row << QStringLiteral("Message: ") + text(task.Message);
    // Up to three parts share one detail line, set apart by four spaces.
    QStringList when;
    if (task.AdvanceWarnDate != 0 || task.AdvanceWarnTime != 0)
        when << QStringLiteral("Advance Warning: ") +
                    dateAndTime(task.AdvanceWarnDate, task.AdvanceWarnTime, dateFormat);
    // Either value alone is enough, so a run time stored with a zero date is still shown.
    if (task.LastRunDate != 0 || task.LastRunTime != 0)
        when << QStringLiteral("Last Run: ") +
                    dateAndTime(task.LastRunDate, task.LastRunTime, dateFormat);
    // A custom interval below 1 runs as 1 (the schedule rules correct it).
    if (repetitionOf(task).every)
        when << (QStringLiteral("Every ") + QString::number(std::max<std::int32_t>(1, task.Every)) +
                 QLatin1Char(' ') + text(task.EveryType))
                    .trimmed();
    // This and the flags are appended without a test, because the layout leaves out empty detail
    // texts.
    row << when.join(QStringLiteral("    "));
    row << setFlags(task);
    return row;
}

// A single column takes the whole page width, whatever its share.
ReportDefinition categoryListDefinition() {
    return {QStringLiteral("Category List"), {}, {{QStringLiteral("Category"), 20}}};
}

// The category itself is the title. Description is the only column that shares, so it gets all the
// width the date and time leave.
ReportDefinition oneCategoryDefinition(const std::string& category) {
    return {text(category),
            {},
            {{QStringLiteral("Date"), 12, true},
             {QStringLiteral("Time"), 9, true},
             {QStringLiteral("Description"), 50}}};
}

ReportRow oneCategoryRow(const ScheduleRecord& task, const std::string& dateFormat) {
    return {date(task.Date, dateFormat), time(task.Time), text(task.Description)};
}

ReportDefinition briefScheduleDefinition() {
    return {QStringLiteral("Schedule in Brief"),
            {},
            {{QStringLiteral("Date"), 12, true},
             {QStringLiteral("Time"), 9, true},
             {QStringLiteral("Category"), 18},
             {QStringLiteral("Description"), 40},
             {QStringLiteral("Done"), 5}}};
}

// A task not completed leaves the Done cell empty.
ReportRow briefScheduleRow(const ScheduleRecord& task, const std::string& dateFormat) {
    return {date(task.Date, dateFormat), time(task.Time), text(task.Category),
            text(task.Description), task.Completed ? QStringLiteral("Yes") : QString()};
}

// Drains a reader into memory. When start fails, no counter is made and no rows come back. A read
// error clears ok but keeps the rows already read, and a cancel keeps them too without clearing
// ok, so callers must look at both ok and cancelled.
ReportRows readReportRows(ReportReader& reader, Prompter& prompter, ProgressReport& progress) {
    ReportRows result;
    if (!reader.start(prompter)) {
        result.ok = false;
        return result;
    }
    ProgressCounter counter(progress, kGeneratingReport, reader.expected());
    for (;;) {
        const ReportReader::Step step = reader.next(result.rows, prompter);
        if (step == ReportReader::Step::End) break;
        if (step == ReportReader::Step::Failed) {
            result.ok = false;
            break;
        }
        // The row is added before it is counted, so the record on which the user cancels is still
        // in the result.
        if (!counter.recordDone()) break;
    }
    counter.finish();
    result.cancelled = counter.cancelled();
    return result;
}

// An empty start, past or keep means no lower bound, no early stop or no filter. The row function
// is required.
std::unique_ptr<ReportReader> scheduleReader(Store& store, ScheduleKey key, KeyValues start,
                                             std::function<bool(const ScheduleRecord&)> past,
                                             std::function<bool(const ScheduleRecord&)> keep,
                                             std::function<ReportRow(const ScheduleRecord&)> row) {
    auto reader = std::make_unique<KeyOrderReader<ScheduleRecord>>(store, key, kScheduleLabel,
                                                                   std::move(row));
    if (!start.empty() || past)
        reader->setRange(std::move(start), [past = std::move(past)](const ScheduleRecord& task) {
            // The range test asks whether a task is still inside, the reverse of past. It also
            // covers a start given without past, where reading runs to the end of the table.
            return !past || !past(task);
        });
    if (keep) reader->setFilter(std::move(keep));
    return reader;
}

ReportRows scheduleReportRows(Store& store, Prompter& prompter, ScheduleKey order,
                              const std::string& dateFormat, ProgressReport& progress) {
    const auto reader = scheduleReader(
        store, order, {}, {}, {},
        [dateFormat](const ScheduleRecord& task) { return scheduleReportRow(task, dateFormat); });
    return readReportRows(*reader, prompter, progress);
}

// The stop test ignores letter case and the filter then applies sameText. A category that differs
// only in case therefore does not end the reading early; the filter alone decides whether it is
// listed.
ReportRows oneCategoryRows(Store& store, Prompter& prompter, const std::string& category,
                           const std::string& dateFormat, ProgressReport& progress) {
    const std::string wanted(withoutTrailingBlanks(category));
    // The category's tasks sit together in the key's order: start at them, stop after them.
    const auto reader = scheduleReader(
        store, ScheduleKey::KeyCategoryDate, {KeyValue{wanted}},
        [wanted](const ScheduleRecord& task) { return !sameTextNoCase(task.Category, wanted); },
        [wanted](const ScheduleRecord& task) { return sameText(task.Category, wanted); },
        [dateFormat](const ScheduleRecord& task) { return oneCategoryRow(task, dateFormat); });
    return readReportRows(*reader, prompter, progress);
}

// Bounds only spare reading records that cannot match, and accepts still checks each record in
// between. With both filters selected in date order, the dates bound the reading and the category
// is left to accepts; in Description order the whole table is read.
std::unique_ptr<ReportReader> briefScheduleReader(Store& store, const ReportCriteria& criteria,
                                                  const std::string& dateFormat) {
    const ScheduleKey key = briefOrderKey(criteria.order);
    KeyValues start;
    std::function<bool(const ScheduleRecord&)> past;
    // Where the order's first component is the filtered field, reading starts at the
    // filter's first value and stops after its last.
    if (criteria.selectedDates && key == ScheduleKey::KeyDate) {
        start = {KeyValue{std::int64_t{criteria.from}}};
        const Date to = criteria.to;
        // Only a date beyond the last one stops the reading, so tasks on the last day itself are
        // all reached.
        past = [to](const ScheduleRecord& task) { return task.Date > to; };
    } else if (criteria.selectedCategory &&
               (key == ScheduleKey::KeyCategory || key == ScheduleKey::KeyCategoryDate)) {
        const std::string wanted(withoutTrailingBlanks(criteria.category));
        start = {KeyValue{wanted}};
        past = [wanted](const ScheduleRecord& task) {
            return !sameTextNoCase(task.Category, wanted);
        };
    }
    // The lambdas hold copies of the criteria and the date picture, since the reader is used after
    // this function has returned.
    return scheduleReader(
        store, key, std::move(start), std::move(past),
        [criteria](const ScheduleRecord& task) { return criteria.accepts(task); },
        [dateFormat](const ScheduleRecord& task) { return briefScheduleRow(task, dateFormat); });
}

ReportRows briefScheduleRows(Store& store, Prompter& prompter, const ReportCriteria& criteria,
                             const std::string& dateFormat, ProgressReport& progress) {
    const auto reader = briefScheduleReader(store, criteria, dateFormat);
    return readReportRows(*reader, prompter, progress);
}

// Categories are a different record type, so this builds its reader directly, without bounds or
// filter.
ReportRows categoryListRows(Store& store, Prompter& prompter, ProgressReport& progress) {
    KeyOrderReader<CategoriesRecord> reader(
        store, CategoriesKey::KeyCategory, "Categories",
        [](const CategoriesRecord& record) { return ReportRow{text(record.Category)}; });
    return readReportRows(reader, prompter, progress);
}

}  // namespace qv
