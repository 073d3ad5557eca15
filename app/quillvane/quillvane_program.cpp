// Start-up and shutdown of Quillvane in their fixed order, and the wiring of the frame's
// commands to the windows that exist.
#include "quillvane_program.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSessionManager>
#include <QTimer>
#include <QUrl>

#include "core/data_folder.h"
#include "core/ini_file.h"
#include "messaging/event_log_file.h"
#include "messaging/ui/view_log.h"
#include "monitor_wiring.h"
#include "program_bus_service.h"
#include "script/script_queue.h"
#include "shell/housekeeping.h"
#include "shell/store_settings_storage.h"
#include "shell/ui/help_window.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/setup_window.h"
#include "shell/ui/window_placement_qt.h"
#include "store/configuration.h"
#include "store/open_table.h"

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
    settings_.inactivatedMode = options_.inactive;
    if (options_.inactive) settings_.StartUpActive = false;
}

QuillvaneProgram::~QuillvaneProgram() {
    finish();
}

bool QuillvaneProgram::openStore() {
    const OpenOutcome opened =
        OpenStore(store_, mainStorePath(dataFolder_), StoreFileKind::Main, prompter_);
    if (!opened.ok()) {
        if (!opened.message.empty()) {
            QMessageBox::critical(nullptr, "Quillvane", QString::fromStdString(opened.message));
        }
        return false;
    }
    return true;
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
    connect(qApp, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) {});
    connect(qApp, &QGuiApplication::aboutToQuit, this, &QuillvaneProgram::requestClose);
    wireMonitor();
    wireCommands();
    busService_ = ProgramBusService::attach(*frame_, store_, clock_, monitor_.get());
    frame_->show();
    restorePlacement(frame_.get(), "Main");
    frame_->startTimer();
    frame_->updateClockZones();
    onOpened();
    return 0;
}

void QuillvaneProgram::openFrameTables() {
    auto open = [this](auto& table) {
        using T = typename std::decay_t<decltype(table)>::element_type;
        table = std::make_unique<T>(store_);
        const OpenOutcome outcome = OpenTable(*table, prompter_);
        if (!outcome.ok()) {
            if (!outcome.message.empty()) {
                QMessageBox::critical(nullptr, "Quillvane",
                                      QString::fromStdString(outcome.message));
            }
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
    monitor_ = MonitorWiring::create(store_, settings_, clock_, prompter_, *log_, *frame_);
    if (!monitor_ || !monitor_->open()) {
        monitor_.reset();
        prompter_.message("Quillvane",
                          "The task monitor cannot run: the desktop or the task tables cannot be "
                          "reached.",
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
                                       std::string(kPositionIniName), files_.settingsIni);
    frame_->setCommandHandler(FrameCommand::Setup, [this] {
        runSetup(settings_, *storage_, files_, prompter_, housekeeping_.get(), frame_.get());
    });
    frame_->setCommandHandler(FrameCommand::ViewLog, [this] {
        ViewLog(prompter_, frame_->childArea(), std::string(kEventLogFileName));
    });
    frame_->setCommandHandler(FrameCommand::PrintSetup, [this] {
        static QPrinter printer;
        QPrintDialog dialog(&printer, frame_.get());
        dialog.setWindowTitle("Print Setup");
        dialog.exec();
    });
    frame_->setCommandHandler(FrameCommand::HelpContents, [this] { showHelp(0); });
    frame_->setCommandHandler(FrameCommand::HelpSearch, [this] { showHelp(1); });
    frame_->setCommandHandler(FrameCommand::HelpHowTo, [this] { showHelp(2); });
    frame_->setCommandHandler(FrameCommand::EmailUs, [this] {
        const IniFile ini(files_.settingsIni);
        const std::string address =
            ini.readString("Settings", kSupportAddressKey, kDefaultSupportAddress);
        QDesktopServices::openUrl(QUrl("mailto:" + QString::fromStdString(address)));
    });
    frame_->setCommandHandler(FrameCommand::HomePage, [this] {
        const IniFile ini(files_.settingsIni);
        QDesktopServices::openUrl(QUrl(
            QString::fromStdString(ini.readString("Settings", kHomePageKey, kDefaultHomePage))));
    });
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
    if (frame_ && !finished_) frame_->close();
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
