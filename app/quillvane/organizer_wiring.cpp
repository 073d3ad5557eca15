#include "organizer_wiring.h"

#include <QObject>

#include "organizer/clipboard_saver.h"
#include "organizer/ui/organizer_windows.h"
#include "platform/clipboard/x11_clipboard.h"
#include "platform/process/process_launcher.h"
#include "schedule/ui/schedule_windows.h"
#include "shell/ui/main_frame.h"

namespace qv {

namespace {

// What the windows use for the frame's lifetime: a launcher for "&Run" and a clipboard they
// only write to (the saver's check reads through its own).
class OrganizerParts : public QObject {
  public:
    // The launcher is given no desktop. The context is built from the launcher and the clipboard,
    // so it must stay declared after both.
    OrganizerParts(MainFrame& frame, Store& store, Prompter& prompter, const Settings& settings,
                   const Clock& clock, EventLogSink& log)
        : QObject(&frame),
          launcher(nullptr),
          clipboard(kClipContentsMaximum, 1000, false),
          context{store,
                  prompter,
                  settings,
                  clock,
                  clipboard,
                  ProgramParts{launcher, prompter, log},
                  frame.childArea(),
                  {},
                  {},
                  {}} {}

    ProcessLauncher launcher;
    X11Clipboard clipboard;
    OrganizerContext context;
};

}  // namespace

OrganizerPicks wireOrganizerWindows(
    MainFrame& frame, Store& store, Prompter& prompter, const Settings& settings,
    const Clock& clock, EventLogSink& log, ScheduleWindows* schedules, StoreChangeNotifier* changes,
    std::function<void(QWidget*, const MessagesRecord&)> emailContact) {
    auto* parts = new OrganizerParts(frame, store, prompter, settings, clock, log);
    OrganizerContext& context = parts->context;
    context.changes = changes;
    if (schedules) {
        context.selectCategory = [schedules](QWidget* parent, const std::string& preset) {
            return schedules->SelectCategories(parent, preset);
        };
        context.selectSchedule = [schedules](QWidget* parent) -> std::optional<std::int32_t> {
            const std::int32_t task = schedules->SelectSchedule(parent);
            if (task == 0) return std::nullopt;
            return task;
        };
    }
    context.emailContact = std::move(emailContact);
    frame.setCommandHandler(FrameCommand::ToDoList, [&context] { ViewToDo(context); });
    frame.setCommandHandler(FrameCommand::Contacts, [&context] { BrowseContacts(context); });
    frame.setCommandHandler(FrameCommand::ClipboardSaver, [&context] { BrowseClipboard(context); });
    frame.setCommandHandler(FrameCommand::ContactCategories,
                            [&context] { BrowseContactCategories(context); });
    const OrganizerReports& reports = organizerReports();
    if (reports.PrintTodoList)
        frame.setCommandHandler(FrameCommand::ReportTodoPriority, reports.PrintTodoList);
    if (reports.PrintTodoByCategory)
        frame.setCommandHandler(FrameCommand::ReportTodoCategory, reports.PrintTodoByCategory);
    if (reports.ReportContacts)
        frame.setCommandHandler(FrameCommand::ReportContacts, reports.ReportContacts);
    return {[&context](QWidget* parent) { return PickContact(context, parent); },
            [&context](QWidget* parent) { return SelectContactCategories(context, {}, parent); }};
}

}  // namespace qv
