// Wiring of the schedule and category reports into the Reports menu.
#include "report_windows.h"

#include <QObject>

#include "exchange/ui/schedule_report_windows.h"
#include "schedule/ui/calendar.h"
#include "schedule/ui/schedule_windows.h"
#include "shell/ui/main_frame.h"

namespace qv {

namespace {

// The reports' parts, owned by the frame.
class ReportParts : public QObject {
  public:
    // Passing the frame as QObject parent hands over ownership, so nothing here deletes this
    // object. The three trailing empty braces leave the optional members unset; wireReportWindows
    // fills selectCategory and pickDate later, when it has schedule windows.
    ReportParts(MainFrame& frame, Store& store, Prompter& prompter, const Settings& settings,
                const Clock& clock)
        : QObject(&frame), parts{store, prompter, settings, clock, {}, {}, {}} {}
    ScheduleReportParts parts;
};

}  // namespace

void wireReportWindows(MainFrame& frame, Store& store, Prompter& prompter, const Settings& settings,
                       const Clock& clock, ScheduleWindows* schedules) {
    // Allocated on the heap because the handlers below keep a reference to its parts long after
    // this function has returned; a local object would leave them dangling.
    auto* state = new ReportParts(frame, store, prompter, settings, clock);
    ScheduleReportParts& parts = state->parts;
    if (schedules) {
        parts.selectCategory = [schedules](QWidget* parent) {
            return schedules->SelectCategories(parent);
        };
        // Copied into a string that the picker then captures by value, so the picker holds its own
        // text.
        const std::string positionIni = schedules->parts().positionIni;
        // A report's range looks back as often as ahead: no day is "earlier than today" here.
        parts.pickDate = [&prompter, positionIni](Date start, const std::string& title,
                                                  QWidget* parent) {
            return Calendar(start, title, "None", ScheduleRecord{}, prompter, 1, positionIni,
                            parent);
        };
    }
    MainFrame* parent = &frame;
    frame.setCommandHandler(FrameCommand::ReportBrief,
                            [&parts, parent] { BriefReport(parts, parent); });
    // This report and the category one share PrintSchedule and differ just in the key passed.
    frame.setCommandHandler(FrameCommand::ReportDateOrder, [&parts, parent] {
        PrintSchedule(parts, ScheduleKey::KeyDate, parent);
    });
    frame.setCommandHandler(FrameCommand::ReportCategoryOrder, [&parts, parent] {
        PrintSchedule(parts, ScheduleKey::KeyCategory, parent);
    });
    // Tests the picker, not the pointer: with null schedules it was never set, so PrintOneCategory
    // is not wired without one.
    if (parts.selectCategory)
        frame.setCommandHandler(FrameCommand::ReportSpecificCategory,
                                [&parts, parent] { PrintOneCategory(parts, parent); });
    frame.setCommandHandler(FrameCommand::ReportCategories,
                            [&parts, parent] { PrintCategories(parts, parent); });
}

}  // namespace qv
