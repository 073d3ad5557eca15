// "run": performs a script file through the script runner against the real desktop, as a
// "Start Script" item of type jump would, printing each item as it is performed.
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>

#include "cli_command.h"
#include "core/bounded_file.h"
#include "core/data_folder.h"
#include "core/fixed_text.h"
#include "core/ini_file.h"
#include "core/shown_text.h"
#include "messaging/event_log_file.h"
#include "messaging/mail_login.h"
#include "messaging/mail_sender.h"
#include "messaging/ui/mail_password_dialog.h"
#include "messaging/ui/mail_wait_window.h"
#include "platform/dbus/session_bus.h"
#include "platform/keychain/keychain_secret_store.h"
#include "platform/null_desktop.h"
#include "platform/process/process_launcher.h"
#include "platform/qt/qt_prompter.h"
#include "script/describe_item.h"
#include "script/script_actions.h"
#include "script/script_file_io.h"
#include "script/script_runner.h"
#include "shell/read_all_settings.h"
#include "shell/store_settings_storage.h"

namespace qv::cli {
namespace {

// The runner's tick while a script runs (the frame's script interval), in milliseconds.
constexpr int kTickMs = 500;
// The exit status when the script ran to its end but some of its items failed.
constexpr int kExitItemsFailed = 3;

// Message boxes on a terminal: the box is printed and answered with its default button.
class PrintingPrompter final : public Prompter {
  public:
    explicit PrintingPrompter(std::ostream& out) : out_(out) {}
    int ask(const MessageBoxRequest& request) override {
        // Its lines stay lines; any other control character is written escaped.
        std::string text;
        std::size_t from = 0;
        for (std::size_t at = 0; at <= request.text.size(); ++at) {
            if (at < request.text.size() && request.text[at] != '\r' && request.text[at] != '\n')
                continue;
            if (from > 0) text += '\n';
            text += escapedText(std::string_view(request.text).substr(from, at - from));
            from = at + 1;
        }
        out_ << "[" << escapedText(request.caption) << "] " << text << std::endl;
        return request.defaultButton;
    }

  private:
    std::ostream& out_;
};

// Writes nothing; the event log is kept only where a data folder exists.
class NoLog final : public EventLogSink {
  public:
    void LogEvent(std::string_view, std::string_view) override {}
};

// Settings read from the settings file alone, for a data folder without a store; a run
// never writes settings.
class IniOnlySettings final : public SettingsStorage {
  public:
    std::string readSetting(std::string_view key, std::string_view defaultValue,
                            const std::string& fallbackIni) override {
        return IniFile(fallbackIni).readString(setting_keys::kSettingsSection, key, defaultValue);
    }
    void writeSetting(std::string_view, std::string_view) override {}
    void beginBatch() override {}
    void endBatch() override {}
};

// Opens the data folder's store when it has one: its file exists, or it is on a server.
bool openIfThere(Store& store, const StoreLocation& location) {
    if (!location.onServer() && ::access(location.file.c_str(), F_OK) != 0) return false;
    return store.open(location, StoreFileKind::Main) == StoreCode::Ok;
}

// The settings of the data folder: its store's Configuration table with the settings files
// as fallback, or the settings files alone when the folder has no store yet.
Settings loadSettings(const StoreLocation& location, Prompter& prompter) {
    Settings settings;
    const SettingsFiles files{settingsIniPath(), systemIniPath()};
    Store store;
    if (openIfThere(store, location)) {
        StoreSettingsStorage storage(store, prompter);
        ReadAllSettings(settings, storage, files, loginUserName());
    } else {
        IniOnlySettings storage;
        ReadAllSettings(settings, storage, files, loginUserName());
    }
    readSettingsFileOnly(settings, files.settingsIni);  // Debug lives only there
    return settings;
}

// Why the file cannot be read, or nothing when it can.
std::optional<std::string> unreadable(const std::string& path) {
    BoundedFile file;
    if (!file.open(path, kScriptFileBound)) return file.reason();
    return std::nullopt;
}

// One line per item performed: the action, a tab and its description (when it has one).
void printItem(std::ostream& out, const ScriptQueueEntry& entry) {
    if (scriptActionOf(entry.item) == ScriptAction::EndMarker) return;
    const std::string_view action = withoutTrailingBlanks(entry.item.Action);
    const std::string description = DescribeItem(entry);
    out << escapedText(action) << (description.empty() ? "" : "\t") << escapedText(description)
        << std::endl;
}

// The file starts as a "Start Script" item of type jump, due now.
void queueStartScript(ScriptQueue& queue, const Clock& clock, const std::string& file) {
    ScriptQueueEntry start;
    start.item.Action = std::string(kActionStartScript);
    start.item.Command = file;
    start.item.Path = "Jump to (Execute and skip)";
    const Moment now = clock.moment();
    start.DueDate = now.date;
    start.DueTime = now.time;
    queue.append({start});
}

int runRun(CliContext& context) {
    if (context.args.size() != 1 || context.args[0].starts_with("--")) {
        return context.fail(kExitUsage, "run needs exactly one script file");
    }
    const std::string file = std::filesystem::absolute(context.args[0]).string();
    if (const auto why = unreadable(file)) {
        return context.fail(kExitFailure, "cannot read " + context.args[0] + ": " + *why);
    }

    std::unique_ptr<Desktop> desktop = openSystemDesktop();
    const bool withDisplay = desktop != nullptr;
    static int argc = 1;
    static char programName[] = "quillvane-cli";
    static char* argv[] = {programName, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (withDisplay) {
        app = std::make_unique<QApplication>(argc, argv);
        // A message box of the script is often the only window: closing it must not end the
        // run before the rest of the script.
        QApplication::setQuitOnLastWindowClosed(false);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QtPrompter windowPrompter;
    PrintingPrompter printingPrompter(context.out);
    Prompter& prompter = withDisplay ? static_cast<Prompter&>(windowPrompter)
                                     : static_cast<Prompter&>(printingPrompter);

    const StoreLocation location = context.storeLocation();
    const Settings settings = loadSettings(location, prompter);
    SystemClock clock;
    std::unique_ptr<EventLogSink> log;
    std::error_code error;
    if (std::filesystem::is_directory(context.dataFolder, error)) {
        log = std::make_unique<EventLogFile>(
            settings, clock, context.dataFolder + "/" + std::string(kEventLogFileName));
    } else {
        log = std::make_unique<NoLog>();
    }
    // The RemoteDesktop portal (GNOME, KDE Plasma) is reached once the application exists.
    if (!desktop) desktop = openSystemDesktop(log.get());
    if (!desktop) desktop = std::make_unique<NullDesktop>(log.get());
    ValueList values(clock, settings.DateFormat,
                     [&desktop] { return desktop->focusedWindowTitle(); });
    ProcessLauncher launcher(withDisplay ? desktop.get() : nullptr);
    SessionBus bus;
    EventLoopPacer pacer(clock);
    ScriptQueue queue;
    ScriptRunner runner(
        {queue, clock, prompter, *log, values, *desktop, launcher, bus, settings, pacer});
    runner.setItemObserver(
        [&context](const ScriptQueueEntry& entry) { printItem(context.out, entry); });
    int failures = 0;
    runner.setFailureObserver(
        [&context, &failures](const ScriptQueueEntry& entry, std::string_view why) {
            ++failures;
            // Items read from a file carry their line's number from 0.
            context.out << "FAILED (line " << entry.item.Sequence + 1
                        << "): " << escapedText(withoutTrailingBlanks(entry.item.Action)) << ": "
                        << escapedText(why) << std::endl;
        });
    // "Send Email" items send as the program does, with the data folder's messages and the
    // passwords of its secret store (asked for on a display, else the login cannot be made).
    Store store;
    const bool withStore = openIfThere(store, location);
    KeychainSecretStore secrets("Quillvane");
    MailSenderParts mail{store, settings, values, clock, prompter, *log};
    mail.password = mailPasswordSource(
        &secrets, [withDisplay](const std::string& prompt) -> std::optional<std::string> {
            if (!withDisplay) return std::nullopt;
            return askMailPassword(nullptr, prompt);
        });
    mail.transcriptFolder = context.dataFolder;
    if (withDisplay) mail.showWait = mailWaitWindows(nullptr);
    if (withStore) {
        runner.setMessageSender(scriptMailSender(mail));
    } else {
        runner.setMessageSender([&context](std::int32_t) -> std::optional<std::string> {
            return "no store in " + context.dataFolder;
        });
    }
    queueStartScript(queue, clock, file);

    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&runner, &queue, &failures] {
        runner.RunnerTick();
        if (queue.isEmpty()) QCoreApplication::exit(failures > 0 ? kExitItemsFailed : kExitOk);
    });
    timer.start(kTickMs);
    return QCoreApplication::exec();
}

const bool kRegistered = registerCommand(
    {"run", "FILE.qvs", "Runs a script file on this desktop and prints each item performed.",
     "The file is started as a \"Start Script\" item of type \"Jump to\" would start it, and\n"
     "its items run one per half second from now, against the windows of $DISPLAY. One line\n"
     "per item performed: the action, a tab and its description. Message boxes of the script\n"
     "are windows when a display is there, else printed as \"[caption] text\" and answered\n"
     "with their default button. Settings (ScriptingDelay, Debug, LogEvents...) come from the\n"
     "data folder; the event log is written there when LogEvents is on. Paths inside the\n"
     "script are taken from the current folder. An item that fails (no such action, no\n"
     "matching window, no window access, a program that does not start, a message that is\n"
     "not sent) is reported on a line \"FAILED (line N): action: reason\" (N the line of the\n"
     "file) and the script goes on. \"Send Email\" sends the data folder's message with its\n"
     "mail settings and the login's password from the secret store (asked for when a\n"
     "display is there); its transcript \"inmail.log\" goes to the data folder. Exits 0\n"
     "when the script has ended with every item done, 3 when it ended with failed items,\n"
     "1 when it could not run.",
     runRun});

}  // namespace
}  // namespace qv::cli
