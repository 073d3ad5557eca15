// The running program: opens the store and the frame's tables, loads the settings, shows the
// frame and wires the task monitor to it; closes everything in order at the end.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/qt/qt_prompter.h"
#include "shell/read_all_settings.h"
#include "shell/startup_options.h"
#include "store/open_table.h"
#include "store/records.h"
#include "store/store.h"
#include "store/store_change_notifier.h"
#include "store/table.h"

namespace qv {

class EventLogFile;
class FrameMonitorAdapter;
class HelpWindow;
class Housekeeping;
class MailWindows;
class MainFrame;
class MonitorWiring;
class ProgramBusService;
class ScriptQueue;
class StoreSettingsStorage;
class TaskWindows;

class ScheduleWindows;

class QuillvaneProgram : public QObject {
    Q_OBJECT
  public:
    QuillvaneProgram(const StartupOptions& options, std::string dataFolder);
    ~QuillvaneProgram() override;

    // Runs the start-up. Returns 0 when the frame is up, else the exit code (the user has
    // been told why).
    int start();
    // A termination request (SIGTERM, the session's end): open boxes and dialogs close as
    // their Cancel or No would, no further box is shown, and once the code that opened them
    // has returned the frame closes in the shutdown order.
    void requestClose();
    // A fatal error after start-up (the user has been told): closes as requestClose does and
    // the program then exits with status 1.
    void endWithError();
    int exitStatus() const { return exitStatus_; }

  private:
    bool openStore();
    bool reportFatal(const OpenOutcome& outcome);
    void closeWhenUnwound();
    void openFrameTables();
    void releaseTables();
    void onOpened();
    void warnOfExposedDataFolder();
    void wireCommands();
    void wireMonitor();
    void showHelp(int page);
    void openStartupWindows();
    void finish();

    int exitStatus_ = 0;
    StartupOptions options_;
    std::string dataFolder_;
    SettingsFiles files_;
    Settings settings_;
    SystemClock clock_;
    QtPrompter prompter_;
    Store store_;
    // Writes to the store by any process, for the monitor and every open list.
    // Where the store was opened, with its server's password: the change listener's own
    // connection needs it.
    StoreLocation storeLocation_;
    std::unique_ptr<StoreChangeNotifier> storeChanges_;
    std::unique_ptr<StoreSettingsStorage> storage_;
    std::unique_ptr<EventLogFile> log_;
    std::unique_ptr<MainFrame> frame_;
    std::unique_ptr<Table<ClipboardRecord>> clipboard_;
    std::unique_ptr<Table<ConfigurationRecord>> configuration_;
    std::unique_ptr<Table<MessagesRecord>> messages_;
    std::unique_ptr<Table<ScheduleRecord>> schedule_;
    std::unique_ptr<Table<ScriptingRecord>> scripting_;
    std::unique_ptr<Table<WindowLookupRecord>> windowLookup_;
    std::unique_ptr<MonitorWiring> monitor_;
    std::unique_ptr<Housekeeping> housekeeping_;
    std::unique_ptr<ProgramBusService> busService_;
    std::unique_ptr<TaskWindows> taskWindows_;
    HelpWindow* help_ = nullptr;
    ScheduleWindows* scheduleWindows_ = nullptr;  // owned by the frame
    MailWindows* mail_ = nullptr;                 // a child of the frame
    bool finished_ = false;
    bool startedUp_ = false;
    bool closeRequested_ = false;
    int closeAttempts_ = 0;
};

}  // namespace qv
