// The lines of the "Script" report.
#include "exchange/script_report.h"

#include <string>

#include "core/fixed_text.h"

namespace qv {

namespace {

// Turns a task's script items into two-column rows. An item's action text picks which of its
// fields form the details, and both texts are cut to a character limit. The same two constants
// serve as limits and as column shares, so changing one changes the cut and the layout together.
constexpr int kActionChars = 27;
constexpr int kDetailChars = 80;

std::string trimmed(const std::string& text) {
    return std::string(withoutTrailingBlanks(text));
}

// Actions are matched exactly, case included, after trailing blanks are removed. An action not
// listed gives empty details.
std::string details(const ScriptingRecord& item) {
    const std::string action = trimmed(item.Action);
    // The joining blank is added even when the path is empty; the caller trims it off.
    if (action == "Start Program") return trimmed(item.Command) + " " + trimmed(item.Path);
    if (action == "Send Keystrokes") return item.Keystrokes;
    // The form stores the short "DDE"; both spellings print their details.
    if (action == "DDE" || action == "DDE (Dynamic Data Exchange)")
        return trimmed(item.DDEType) + " " + trimmed(item.DDEApplicationName) + " " +
               trimmed(item.DDEApplicationTopic);
    if (action == "Set Focus") return item.FocusOnWindow;
    // A wait of 5 for the window "Main" gives "5 seconds Main".
    if (action == "Wait")
        return std::to_string(item.SecondsToWait) + " seconds " + trimmed(item.WaitForWindow);
    if (action == "If Window...") return item.WindowTitleToCheckFor;
    if (action == "If Time Elapsed...") return std::to_string(item.TimeElapsed) + " seconds";
    return {};
}

}  // namespace

ReportDefinition scriptReportDefinition(const ScheduleRecord& task) {
    return {QStringLiteral("Script"),
            QString::fromStdString(task.Description),
            {{QStringLiteral("Action"), kActionChars}, {QStringLiteral("Details"), kDetailChars}}};
}

QString scriptReportDetails(const ScriptingRecord& item) {
    // The cut comes before the trimming, so leading blanks count towards the 80 characters and the
    // result may be shorter.
    return QString::fromStdString(details(item)).left(kDetailChars).trimmed();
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
