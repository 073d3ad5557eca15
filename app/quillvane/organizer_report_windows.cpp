#include "organizer_report_windows.h"

#include <memory>

#include "exchange/ui/organizer_report_windows.h"
#include "organizer/todo_rules.h"
#include "organizer/ui/organizer_windows.h"
#include "schedule/ui/schedule_windows.h"
#include "shell/ui/main_frame.h"

namespace qv {

void wireOrganizerReports(MainFrame& frame, Store& store, Prompter& prompter,
                          const Settings& settings, const Clock& clock,
                          ScheduleWindows* schedules) {
    auto parts = std::make_shared<OrganizerReportParts>(
        OrganizerReportParts{store, prompter, settings, clock, &frame, {}, {}});
    if (schedules) {
        parts->selectCategory = [schedules](QWidget* parent) {
            return schedules->SelectCategories(parent, std::string(kGeneralCategory));
        };
    }
    OrganizerReports& reports = organizerReports();
    // A menu command has nothing to do with how a report went: the user has seen it.
    reports.PrintTodoList = [parts] { (void)PrintTodoList(*parts); };
    reports.ReportContacts = [parts] { (void)ReportContacts(*parts); };
    if (schedules) reports.PrintTodoByCategory = [parts] { (void)PrintTodoByCategory(*parts); };
}

}  // namespace qv
