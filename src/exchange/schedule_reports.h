// The schedule and category reports: "Schedule" in date or category order, "Category List",
// one category's tasks and "Schedule in Brief" with its criteria. Each reads its table in one
// key's order, record by record, keeping the records its filter accepts; the filter compares
// the record with bound values (the criteria), never with text put into a query.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/report_engine.h"
#include "exchange/report_run.h"
#include "platform/progress.h"
#include "platform/prompter.h"
#include "store/records.h"
#include "store/store.h"
#include "store/table_catalog.h"

namespace qv {

// "Order" of the report criteria: the six orders and the keys they read by.
enum class BriefOrder { Date, Category, Description, TaskType, AdvanceWarning, CategoryDate };
struct BriefOrderChoice {
    BriefOrder order;
    const char* label;  // "Date", "Category", ...
    ScheduleKey key;
};
const std::array<BriefOrderChoice, 6>& briefOrders();
ScheduleKey briefOrderKey(BriefOrder order);

// The bound values of the brief schedule's filters.
struct ReportCriteria {
    bool selectedDates = false;  // "Date Range": "Selected" (From <= SCH:Date <= To)
    Date from = 0;
    Date to = 0;
    bool selectedCategory = false;  // "Category": "Selected" (SCH:Category = category)
    std::string category;
    BriefOrder order = BriefOrder::Date;

    bool accepts(const ScheduleRecord& task) const;
};

// The message shown when the criteria cannot run (a "From" date after the "To" date).
std::optional<std::string> criteriaProblem(const ReportCriteria& criteria);
inline constexpr const char* kFromAfterToText =
    "The \"From\" date is after the \"To\" date. Choose a \"From\" date on or before the "
    "\"To\" date.";

// Report definitions.
ReportDefinition scheduleReportDefinition();                          // "Schedule"
ReportDefinition categoryListDefinition();                            // "Category List"
ReportDefinition oneCategoryDefinition(const std::string& category);  // the category's name
ReportDefinition briefScheduleDefinition();                           // "Schedule in Brief"

// One task as each report prints it; dates in the `dateFormat` setting's picture.
ReportRow scheduleReportRow(const ScheduleRecord& task, const std::string& dateFormat);
ReportRow oneCategoryRow(const ScheduleRecord& task, const std::string& dateFormat);
ReportRow briefScheduleRow(const ScheduleRecord& task, const std::string& dateFormat);

// The rows of a report and how reading ended.
struct ReportRows {
    std::vector<ReportRow> rows;
    bool ok = true;          // false: the table could not be read (the user was told)
    bool cancelled = false;  // the user stopped the reading
};

// Reads a report's records, the progress counting each one read; Cancel ends the reading with
// the rows so far. Open and read failures show the store's warnings naming the table.
ReportRows readReportRows(ReportReader& reader, Prompter& prompter, ProgressReport& progress);

// Reads the tasks in `key` order, starting at `start` (a key prefix; empty: the first task)
// and ending before the first task `past` says lies beyond the report; rows of those `keep`
// accepts (unset: all).
std::unique_ptr<ReportReader> scheduleReader(Store& store, ScheduleKey key, KeyValues start,
                                             std::function<bool(const ScheduleRecord&)> past,
                                             std::function<bool(const ScheduleRecord&)> keep,
                                             std::function<ReportRow(const ScheduleRecord&)> row);

// The brief schedule's tasks in the criteria's order, through the criteria's filters.
std::unique_ptr<ReportReader> briefScheduleReader(Store& store, const ReportCriteria& criteria,
                                                  const std::string& dateFormat);

// The whole reports' rows.
ReportRows scheduleReportRows(Store& store, Prompter& prompter, ScheduleKey order,
                              const std::string& dateFormat, ProgressReport& progress);
ReportRows oneCategoryRows(Store& store, Prompter& prompter, const std::string& category,
                           const std::string& dateFormat, ProgressReport& progress);
ReportRows briefScheduleRows(Store& store, Prompter& prompter, const ReportCriteria& criteria,
                             const std::string& dateFormat, ProgressReport& progress);
ReportRows categoryListRows(Store& store, Prompter& prompter, ProgressReport& progress);

}  // namespace qv
