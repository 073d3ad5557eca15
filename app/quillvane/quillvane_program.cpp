// Start-up and shutdown of Quillvane in their fixed order, and the wiring of the frame's
// commands to the windows that exist.
#include "quillvane_program.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSessionManager>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <iostream>

#include "core/data_folder.h"
#include "core/ini_file.h"
#include "exchange_windows.h"
#include "mail_windows.h"
#include "messaging/event_log_file.h"
#include "messaging/ui/view_log.h"
#include "monitor_wiring.h"
#include "organizer_report_windows.h"
#include "organizer_wiring.h"
#include "platform/keychain/keychain_secret_store.h"
#include "platform/qt/modal_windows.h"
#include "platform/qt/window_placement_qt.h"
#include "program_bus_service.h"
#include "report_windows.h"
#include "schedule_list_windows.h"
#include "script/script_queue.h"
#include "script_windows.h"
#include "search_windows.h"
#include "shell/housekeeping.h"
#include "shell/store_settings_storage.h"
#include "shell/ui/help_window.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/setup_window.h"
#include "store/configuration.h"
#include "store/open_table.h"
#include "store/store_attachment.h"
#include "store/store_check.h"
#include "store/store_pg_notifier.h"
#include "task_windows.h"

namespace qv {

namespace {
// The maker's addresses behind Help > Email Us and Home Page; settings-file keys override them.
constexpr const char* kSupportAddressKey = "SupportAddress";
constexpr const char* kHomePageKey = "HomePage";
constexpr const char* kDefaultSupportAddress = "support@quillvane.example.org";
constexpr const char* kDefaultHomePage = "https://quillvane.example.org/";
}  // namespace

QuillvaneProgram::QuillvaneProgram(const StartupOptions& options, std::string dataFolder)
    : options_(options), dataFolder_(std::move(dataFolder)) {
    files_.settingsIni = settingsIniPath();
    files_.systemIni = systemIniPath();
    files_.eventLog = dataFolder_ + "/" + std::string(kEventLogFileName);
    setPlacementFile(positionIniPath());
    settings_.inactivatedMode = options_.inactive;
    if (options_.inactive) settings_.StartUpActive = false;
}

QuillvaneProgram::~QuillvaneProgram() {
    finish();
}

bool QuillvaneProgram::openStore() {
    // The secret store is asked only when the folder keeps its server's password there.
    KeychainSecretStore secrets("Quillvane");
    const StoreLocation location = storeLocationOf(dataFolder_, &secrets);
    storeLocation_ = location;
    if (location.onServer())
        return reportFatal(OpenStore(store_, location, StoreFileKind::Main, prompter_));
    const std::string& path = location.file;
    // A damaged store is said once, with the offer to salvage it; it is never opened.
    if (!CheckStoreAtOpen(path, prompter_,
                          QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString())) {
        std::cerr << "quillvane: Disk Error (" << path << " is damaged)" << std::endl;
        return false;
    }
    return reportFatal(OpenStore(store_, path, StoreFileKind::Main, prompter_));
}

// A store failure that ends the program ends it with its short text, on standard error always
// and in a box where there is a screen to show it on.
bool QuillvaneProgram::reportFatal(const OpenOutcome& outcome) {
    if (outcome.ok()) return true;
    const std::string text = !outcome.message.empty()    ? outcome.message
                             : !outcome.exitText.empty() ? outcome.exitText
                                                         : std::string("Disk Error");
    std::cerr << "quillvane: " << text << std::endl;
    const QString platform = QGuiApplication::platformName();
    if (platform != "offscreen" && platform != "minimal" && !QtPrompter::answeringAsClosed()) {
        QMessageBox::critical(nullptr, "Quillvane", QString::fromStdString(text));
    }
    return false;
}

int QuillvaneProgram::start() {
    // Tables are registered with their structure versions by the store itself: each is
    // converted on opening when stored with an older structure.
    if (!openStore()) return 1;
    storage_ = std::make_unique<StoreSettingsStorage>(store_, prompter_);
    log_ = std::make_unique<EventLogFile>(settings_, clock_);
    frame_ = std::make_unique<MainFrame>(settings_, clock_);
    openFrameTables();
    if (!configuration_) return 1;
    connect(frame_.get(), &MainFrame::releasingTables, this, &QuillvaneProgram::releaseTables);
    connect(frame_.get(), &MainFrame::closed, this, &QuillvaneProgram::finish);
    // Log-off and shutdown of the desktop session: agree, then close in the usual order.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { requestClose(); });
    // The event loop ends under us (the session manager quits the application): close now.
    connect(qApp, &QGuiApplication::aboutToQuit, this, [this] {
        if (frame_ && !finished_) frame_->close();
    });
    wireMonitor();
    wireCommands();
    busService_ = ProgramBusService::attach(*frame_, store_, clock_, monitor_.get());
    frame_->show();
    restorePlacement(frame_.get(), "Main");
    frame_->updateClockZones();
    onOpened();
    // The monitor ticks only once the start-up is complete: a box of the start-up (Debug, a
    // settings error) must not let tasks run underneath it.
    frame_->startTimer();
    startedUp_ = true;
    return 0;
}

void QuillvaneProgram::openFrameTables() {
    auto open = [this](auto& table) {
        using T = typename std::decay_t<decltype(table)>::element_type;
        table = std::make_unique<T>(store_);
        if (!reportFatal(OpenTable(*table, prompter_))) {
            table.reset();
            return false;
        }
        return true;
    };
    if (!open(clipboard_) || !open(configuration_) || !open(messages_) || !open(schedule_) ||
        !open(scripting_) || !open(windowLookup_)) {
        releaseTables();
    }
}

void QuillvaneProgram::releaseTables() {
    if (clipboard_) clipboard_->close();
    if (configuration_) configuration_->close();
    if (messages_) messages_->close();
    if (schedule_) schedule_->close();
    if (scripting_) scripting_->close();
    if (windowLookup_) windowLookup_->close();
    clipboard_.reset();
    configuration_.reset();
    messages_.reset();
    schedule_.reset();
    scripting_.reset();
    windowLookup_.reset();
}

void QuillvaneProgram::onOpened() {
    frame_->setWindowTitle(kProductTitle);
    readSystemIniSettings(settings_, files_.systemIni);
    writeSetting(store_, prompter_, "Version", kProgramVersion);
    settings_.Version = std::string(kProgramVersion);
    ReadAllSettings(settings_, *storage_, files_, loginUserName());
    readSettingsFileOnly(settings_, files_.settingsIni);
    if (settings_.Debug != 0) prompter_.message("Debug", "Debugging Active");
    openStartupWindows();
    if (settings_.StartUpMinimized) frame_->showMinimized();
    log_->LogEvent("Started", frame_->windowTitle().toStdString());
    warnOfExposedDataFolder();
}

void QuillvaneProgram::warnOfExposedDataFolder() {
    const DataFolderExposure exposure = dataFolderExposure(dataFolder_);
    if (exposure.warning.empty()) return;
    log_->LogEvent(kDataFolderExposedLabel, exposure.permissions + " " + dataFolder_);
    frame_->setStatusFlash(exposure.warning);
    std::cerr << "quillvane: " << exposure.warning << std::endl;
}

void QuillvaneProgram::openStartupWindows() {
    // Each list opens when its window is part of this build.
    const std::pair<bool, FrameCommand> windows[] = {
        {settings_.StartUpContacts, FrameCommand::Contacts},
        {settings_.StartUpClipboardSaver, FrameCommand::ClipboardSaver},
        {settings_.StartUpToDo, FrameCommand::ToDoList},
        {settings_.StartUpSchedule, FrameCommand::ViewSchedule},
    };
    for (const auto& [wanted, command] : windows) {
        if (wanted && frame_->action(command)->isEnabled()) frame_->action(command)->trigger();
    }
}

void QuillvaneProgram::wireMonitor() {
    // A watch on the store file, or a listener on the store's server (which connects with the
    // store's own password).
    storeChanges_ = makeStoreChangeNotifier(store_, storeLocation_);
    monitor_ = MonitorWiring::create(store_, settings_, clock_, prompter_, *log_, *frame_,
                                     storeChanges_.get());
    if (!monitor_ || !monitor_->open()) {
        monitor_.reset();
        prompter_.message("Quillvane",
                          "The task monitor cannot run: the task tables cannot be opened.",
                          BoxIcon::Exclamation);
        return;
    }
    frame_->setTickHandler([this] { monitor_->tick(); });
    frame_->setScriptControl([this] { return monitor_->scriptRunning(); },
                             [this] { monitor_->queue().stopAll(); });
}

void QuillvaneProgram::wireCommands() {
    housekeeping_ =
        std::make_unique<Housekeeping>(prompter_, &store_, monitor_ ? &monitor_->queue() : nullptr,
                                       placementFile(), files_.settingsIni);
    mail_ = wireMailWindows(store_, settings_, clock_, prompter_, *log_, *frame_, monitor_.get());
    frame_->setCommandHandler(FrameCommand::Setup, [this] {
        runSetup(settings_, *storage_, files_, prompter_, housekeeping_.get(), frame_.get(),
                 mail_->secrets());
    });
    frame_->setCommandHandler(FrameCommand::ViewLog, [this] {
        ViewLog(prompter_, frame_->childArea(), std::string(kEventLogFileName),
                settings_.LogEvents);
    });
    frame_->setCommandHandler(FrameCommand::PrintSetup, [this] {
        static QPrinter printer;
        QPrintDialog dialog(&printer, frame_.get());
        dialog.setWindowTitle("Print Setup");
        dialog.exec();
    });
    wireExchangeWindows(*frame_, store_, prompter_, dataFolder_);
    frame_->setCommandHandler(FrameCommand::HelpContents, [this] { showHelp(0); });
    frame_->setCommandHandler(FrameCommand::HelpSearch, [this] { showHelp(1); });
    frame_->setCommandHandler(FrameCommand::HelpHowTo, [this] { showHelp(2); });
    frame_->setCommandHandler(FrameCommand::EmailUs, [this] {
        const IniFile ini(files_.settingsIni);
        const std::string address =
            ini.readString("Settings", kSupportAddressKey, kDefaultSupportAddress);
        QDesktopServices::openUrl(QUrl("mailto:" + QString::fromStdString(address)));
    });
    scheduleWindows_ = wireScheduleWindows(*frame_, store_, prompter_, settings_, clock_,
                                           dataFolder_, monitor_.get(), storeChanges_.get());
    wireOrganizerReports(*frame_, store_, prompter_, settings_, clock_, scheduleWindows_);
    wireScheduleSearch(*scheduleWindows_, prompter_, [this] { endWithError(); });
    // A contact's "Email..." opens the message form addressed to the contact.
    MailWindows* mail = mail_;
    const OrganizerPicks picks = wireOrganizerWindows(
        *frame_, store_, prompter_, settings_, clock_, *log_, scheduleWindows_, storeChanges_.get(),
        [mail](QWidget*, const MessagesRecord& defaults) {
            if (mail)
                UpdateMessages(mail->windows(), FormRequest::Insert, 0, &defaults, nullptr, false);
        });
    if (mail) {
        mail->windows().changes = storeChanges_.get();
        mail->windows().pickContact = picks.pickContact;
        mail->windows().pickContactCategory = picks.pickContactCategory;
    }
    wireReportWindows(*frame_, store_, prompter_, settings_, clock_, scheduleWindows_);
    // "Select &Message" of a Send Email item picks from the message list.
    wireScriptWindows(*frame_, scheduleWindows_, store_, prompter_, settings_, clock_,
                      [mail](QWidget* parent) -> std::optional<std::int32_t> {
                          if (!mail) return std::nullopt;
                          return PickMessage(mail->windows(), parent);
                      });
    frame_->setCommandHandler(FrameCommand::HomePage, [this] {
        const IniFile ini(files_.settingsIni);
        QDesktopServices::openUrl(QUrl(
            QString::fromStdString(ini.readString("Settings", kHomePageKey, kDefaultHomePage))));
    });
    taskWindows_ = wireTaskWindows(store_, prompter_, clock_, settings_, files_.settingsIni,
                                   dataFolder_, *frame_, monitor_.get(), scheduleWindows_);
}

void QuillvaneProgram::showHelp(int page) {
    if (!help_) {
        help_ = new HelpWindow;
        help_->setAttribute(Qt::WA_DeleteOnClose);
        connect(help_, &QObject::destroyed, this, [this] { help_ = nullptr; });
    }
    if (page == 2) {
        help_->showTopic("usinghelp");
    } else {
        help_->showPage(page == 0 ? HelpWindow::Page::Contents : HelpWindow::Page::Search);
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
}

void QuillvaneProgram::requestClose() {
    QtPrompter::answerAsClosed();
    closeModalWindows();
    if (closeRequested_ || !frame_ || finished_) return;
    closeRequested_ = true;
    QTimer::singleShot(0, this, &QuillvaneProgram::closeWhenUnwound);
}

void QuillvaneProgram::endWithError() {
    exitStatus_ = 1;
    requestClose();
}

void QuillvaneProgram::closeWhenUnwound() {
    if (finished_) return;
    // The frame closes from the main event loop only: a box's loop still on the stack means the
    // code that opened it (a tick, the start-up, a command) has yet to finish with its tables.
    // A loop that does not end within a second and a half (a window that refuses to close) is
    // not waited for any longer: every loop is ended with the frame.
    closeModalWindows();
    const bool unwound =
        startedUp_ && !frame_->inTick() && QThread::currentThread()->loopLevel() <= 1;
    if (!unwound && ++closeAttempts_ < 75) {
        QTimer::singleShot(20, this, &QuillvaneProgram::closeWhenUnwound);
        return;
    }
    frame_->close();
    if (!unwound) QCoreApplication::exit(exitStatus_);
}

void QuillvaneProgram::finish() {
    if (finished_ || !frame_) return;
    finished_ = true;
    busService_.reset();
    if (help_) help_->close();
    if (monitor_) monitor_->closeWindows();
    releaseTables();
    log_->LogEvent("Exit Quillvane", "");
    store_.close();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

}  // namespace qv
