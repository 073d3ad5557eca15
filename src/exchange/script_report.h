// The "Script" report: a task's script items, one line each with the action and its details.
#pragma once

#include <vector>

#include "exchange/report_engine.h"
#include "store/records.h"

namespace qv {

// Title "Script", the task's description as header, the columns "Action" and "Details".
ReportDefinition scriptReportDefinition(const ScheduleRecord& task);

// The details printed for an item (at most 80 characters), as the action table gives them:
// command and start-in folder of "Start Program", the keystrokes, type, application and topic
// of a DDE item, the title of "Set Focus" and "If Window...", seconds and window of "Wait",
// the seconds of "If Time Elapsed..."; blank for the other actions.
QString scriptReportDetails(const ScriptingRecord& item);

// One row per item, in the order given (the task's sequence order).
std::vector<ReportRow> scriptReportRows(const std::vector<ScriptingRecord>& items);

}  // namespace qv
