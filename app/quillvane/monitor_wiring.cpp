// Builds the task monitor and its hand-offs from the real implementations.
#include "monitor_wiring.h"

#include "core/window_placement.h"
#include "messaging/message_notifications.h"
#include "messaging/message_window_count.h"
#include "messaging/ui/message_windows.h"
#include "organizer/clipboard_saver.h"
#include "platform/clipboard/x11_clipboard.h"
#include "platform/dbus/desktop_notifier.h"
#include "platform/dbus/session_bus.h"
#include "platform/null_desktop.h"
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

namespace qv {

struct MonitorWiring::Parts {
    Parts(Store& store, const Settings& settings, const Clock& clock, Prompter& prompter,
          EventLogSink& log, MainFrame& frame, std::unique_ptr<Desktop> desktopIn,
          StoreChangeNotifier* changes)
        : desktop(std::move(desktopIn)),
          launcher(desktop->hasWindowAccess() ? desktop.get() : nullptr),
          values(clock, settings.DateFormat, [this] { return desktop->focusedWindowTitle(); }),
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
          systemClipboard(kClipContentsMaximum),
          clipboard(store, settings, clock, systemClipboard),
          frameAdapter(frame),
          monitor(store, settings, clock, prompter,
                  MonitorHandoffs{frameAdapter, messages, programStart, taskScripts, clipboard,
                                  sound, log, desktop.get()}) {
        runner.setStatusSink([&frame](std::string_view text) { frame.setStatusText(text); });
        messages.setNotifications(&notifications);
        // A snoozed message is a new task: the open schedule lists show it at once.
        messages.setTasksAdded([this] { monitor.RefreshScheduleLists(); });
        notifications.setTasksAdded([this] { monitor.RefreshScheduleLists(); });
        // Every process's writes to the store are told, ours included, so an idle tick reads
        // the store only after something was written. A notifier that cannot tell is left
        // out: then every tick reads.
        if (changes && changes->watching()) monitor.setStoreChanges(changes);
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
    X11Clipboard systemClipboard;
    ClipboardSaver clipboard;
    FrameMonitorAdapter frameAdapter;
    // Last, since its hand-offs refer to the members above; being destroyed first, it is gone
    // before any of them.
    TaskMonitor monitor;
};

std::unique_ptr<MonitorWiring> MonitorWiring::create(Store& store, const Settings& settings,
                                                     const Clock& clock, Prompter& prompter,
                                                     EventLogSink& log, MainFrame& frame,
                                                     StoreChangeNotifier* changes) {
    // Without a display the monitor runs all the same: only steps that need windows fail.
    std::unique_ptr<Desktop> desktop = openDesktopOrNull(&log);
    return std::unique_ptr<MonitorWiring>(new MonitorWiring(std::make_unique<Parts>(
        store, settings, clock, prompter, log, frame, std::move(desktop), changes)));
}

MonitorWiring::MonitorWiring(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

MonitorWiring::~MonitorWiring() = default;

// Turns any store code other than Ok into false; the caller then drops the whole wiring and runs
// without a monitor.
bool MonitorWiring::open() {
    return parts_->monitor.open() == StoreCode::Ok;
}

void MonitorWiring::tick() {
    // The settings are held by reference and can change while the program runs, but the value list
    // was given its own date format at construction. Passing it on before the monitor's tick lets
    // scripts started by that tick use the current one.
    parts_->values.setDateFormat(parts_->runner.parts().settings.DateFormat);
    parts_->monitor.MonitorTick();
}

ScriptQueue& MonitorWiring::queue() {
    return parts_->queue;
}

ScriptRunner& MonitorWiring::runner() {
    return parts_->runner;
}

ValueList& MonitorWiring::values() {
    return parts_->values;
}

// Goes by the queue alone: true as long as it holds an entry.
bool MonitorWiring::scriptRunning() const {
    return !parts_->queue.isEmpty();
}

void MonitorWiring::showMessage(const MessageSlots& message) {
    parts_->messages.ShowMessage(message);
}

MessageWindows& MonitorWiring::messageWindows() {
    return parts_->messages;
}

void MonitorWiring::closeWindows() {
    parts_->messages.closeAll();
}

void MonitorWiring::RunTaskNow(const ScheduleRecord& task) {
    parts_->monitor.RunTaskNow(task);
}

// Replaces the callback in the frame adapter, which the monitor was given as its frame hand-off;
// refreshScheduleLists() goes through the monitor.
void MonitorWiring::setScheduleListRefresh(std::function<void()> refresh) {
    parts_->frameAdapter.setRefreshLists(std::move(refresh));
}

}  // namespace qv
