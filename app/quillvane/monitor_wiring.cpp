// Builds the task monitor and its hand-offs from the real implementations.
#include "monitor_wiring.h"

#include "messaging/message_notifications.h"
#include "messaging/message_window_count.h"
#include "messaging/ui/message_windows.h"
#include "platform/dbus/desktop_notifier.h"
#include "platform/dbus/session_bus.h"
#include "platform/process/process_launcher.h"
#include "platform/sound/qt_sound.h"
#include "schedule/task_monitor.h"
#include "script/run_program.h"
#include "script/runner_task_scripts.h"
#include "script/script_queue.h"
#include "script/script_runner.h"
#include "script/task_program_starter.h"
#include "script/value_list.h"
#include "shell/ui/frame_monitor_adapter.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/send_keys_tray.h"
#include "shell/window_placement.h"

namespace qv {

namespace {

// The clipboard saver is not part of this program yet: with "Monitor clipboard" on, the
// check finds nothing to save.
class ClipboardSaverAbsent final : public ClipboardCheck {
  public:
    void CheckClipboard() override {}
};

}  // namespace

struct MonitorWiring::Parts {
    Parts(Store& store, const Settings& settings, const Clock& clock, Prompter& prompter,
          EventLogSink& log, MainFrame& frame, std::unique_ptr<Desktop> desktopIn)
        : desktop(std::move(desktopIn)),
          launcher(desktop.get()),
          values(clock, settings.DateFormat,
                 [this] { return desktop ? desktop->focusedWindowTitle() : std::string(); }),
          pacer(clock),
          trayFeedback(frame),
          runner(RunnerParts{queue, clock, prompter, log, values, *desktop, launcher, bus, settings,
                             pacer, &trayFeedback}),
          taskScripts(runner, store),
          programStart(ProgramParts{launcher, prompter, log}),
          notifications(notifier, settings, clock, sound, store, prompter),
          messages(MessageWindowParts{settings, clock, prompter, log, sound, store,
                                      ProgramParts{launcher, prompter, log}, messageCount,
                                      defaultExternalMessageProgram(),
                                      std::string(kPositionIniName), &frame}),
          frameAdapter(frame),
          monitor(store, settings, clock, prompter,
                  MonitorHandoffs{frameAdapter, messages, programStart, taskScripts, clipboard,
                                  sound, log, desktop.get()}) {
        runner.setStatusSink([&frame](std::string_view text) { frame.setStatusText(text); });
        messages.setNotifications(&notifications);
    }

    std::unique_ptr<Desktop> desktop;
    ProcessLauncher launcher;
    SessionBus bus;
    QtSound sound;
    ScriptQueue queue;
    ValueList values;
    EventLoopPacer pacer;
    SendKeysTray trayFeedback;
    ScriptRunner runner;
    RunnerTaskScripts taskScripts;
    TaskProgramStarter programStart;
    MessageWindowCount messageCount;
    DesktopNotifier notifier{"Quillvane", "quillvane"};
    MessageNotifications notifications;
    MessageWindows messages;
    ClipboardSaverAbsent clipboard;
    FrameMonitorAdapter frameAdapter;
    TaskMonitor monitor;
};

std::unique_ptr<MonitorWiring> MonitorWiring::create(Store& store, const Settings& settings,
                                                     const Clock& clock, Prompter& prompter,
                                                     EventLogSink& log, MainFrame& frame) {
    std::unique_ptr<Desktop> desktop = openSystemDesktop();
    if (!desktop) return nullptr;
    return std::unique_ptr<MonitorWiring>(new MonitorWiring(
        std::make_unique<Parts>(store, settings, clock, prompter, log, frame, std::move(desktop))));
}

MonitorWiring::MonitorWiring(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

MonitorWiring::~MonitorWiring() = default;

bool MonitorWiring::open() {
    return parts_->monitor.open() == StoreCode::Ok;
}

void MonitorWiring::tick() {
    parts_->values.setDateFormat(parts_->runner.parts().settings.DateFormat);
    parts_->monitor.MonitorTick();
}

ScriptQueue& MonitorWiring::queue() {
    return parts_->queue;
}

bool MonitorWiring::scriptRunning() const {
    return !parts_->queue.isEmpty();
}

void MonitorWiring::runTaskNow(const ScheduleRecord& task) {
    parts_->monitor.RunTaskNow(task);
}

void MonitorWiring::showMessage(const MessageSlots& message) {
    parts_->messages.ShowMessage(message);
}

void MonitorWiring::refreshScheduleLists() {
    parts_->monitor.RefreshScheduleLists();
}

void MonitorWiring::closeWindows() {
    parts_->messages.closeAll();
}

}  // namespace qv
