// The lines of the "Script" report.
#include "exchange/script_report.h"

#include <string>

#include "script/script_action_table.h"

namespace qv {

namespace {

// Turns a task's script items into two-column rows. An item's action text picks which of its
// fields form the details, and both texts are cut to a character limit. The same two constants
// serve as limits and as column shares, so changing one changes the cut and the layout together.
constexpr int kActionChars = 27;
constexpr int kDetailChars = 80;

}  // namespace

ReportDefinition scriptReportDefinition(const ScheduleRecord& task) {
    return {QStringLiteral("Script"),
            QString::fromStdString(task.Description),
            {{QStringLiteral("Action"), kActionChars}, {QStringLiteral("Details"), kDetailChars}}};
}

QString scriptReportDetails(const ScriptingRecord& item) {
    const std::string details = scriptActionRow(item).reportDetails(item);
    return QString::fromStdString(details).left(kDetailChars).trimmed();
}

std::vector<ReportRow> scriptReportRows(const std::vector<ScriptingRecord>& items) {
    std::vector<ReportRow> rows;
    rows.reserve(items.size());
    for (const ScriptingRecord& item : items)
        rows.push_back(
            {QString::fromStdString(item.Action).left(kActionChars), scriptReportDetails(item)});
    return rows;
}

}  // namespace qv
