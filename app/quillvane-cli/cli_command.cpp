// The command registry, the dispatcher and the helpers the commands share.
#include "cli_command.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <ostream>

#include "cli_secrets.h"
#include "core/data_folder.h"
#include "core/shown_text.h"
#include "store/store_attachment.h"
#include "store/store_check.h"
#include "store/table.h"

namespace qv::cli {
namespace {

// Keeps the table of commands, picks one from the command line and runs it, and opens the store on
// a command's behalf. Commands enter the table from initialisers of namespace-scope constants in
// other source files, whose order is not fixed, so the map is a function-local static that is
// built on first use. runCli() reads the global options, looks up the command and calls it with a
// CliContext holding the data folder, the remaining arguments and the two output streams. The
// command then opens its store through that context, which reports failures on the error stream
// itself.
std::map<std::string, CliCommand>& registry() {
    static std::map<std::string, CliCommand> commands;
    return commands;
}

void printHelp(std::ostream& out) {
    out << "Usage: quillvane-cli [--data DIR] COMMAND [ARGUMENTS]\n"
           "       quillvane-cli [--data DIR] COMMAND --help\n\n"
           "Works on the tasks of a Quillvane data folder without starting the program.\n\n"
           "Options:\n"
           "  --data DIR   the data folder (default: $QUILLVANE_DATA, else\n"
           "               $XDG_DATA_HOME/quillvane)\n"
           "  --help       this text\n\n"
           "Commands:\n";
    for (const CliCommand* command : registeredCommands())
        out << "  " << command->name << " " << command->usage << "\n      " << command->summary
            << "\n";
    out << "\nDates are written YYYY-MM-DD and times HH:MM or HH:MM:SS (24-hour).\n"
           "Exit status: 0 success, 1 failure (no store, no such task, a damaged store, a faulty\n"
           "schedule), 2 bad arguments, 3 a script run that ended with failed items.\n";
}

void printCommandHelp(const CliCommand& command, std::ostream& out) {
    out << "Usage: quillvane-cli [--data DIR] " << command.name << " " << command.usage << "\n\n"
        << command.summary << "\n";
    if (!command.help.empty()) out << "\n" << command.help << "\n";
}

}  // namespace

int CliContext::fail(int code, const std::string& message) const {
    err << "quillvane-cli: " << message << "\n";
    return code;
}

SecretStore* CliContext::secrets() const {
    return secretSource == nullptr ? nullptr : &secretSource->store();
}

StoreLocation CliContext::storeLocation() const {
    const StoreAttachment attachment = readStoreAttachment(dataFolder);
    return storeLocationOf(dataFolder, attachment,
                           attachment.passwordInSecretStore ? secrets() : nullptr);
}

namespace {

// The main store on its server: reached over the connection, nothing to check in a file.
bool openServerStore(const CliContext& context, Store& store, const StoreLocation& location,
                     bool readOnly) {
    StoreOptions options;
    options.readOnly = readOnly;
    if (store.open(location, StoreFileKind::Main, options) != StoreCode::Ok) {
        context.fail(kExitFailure, "cannot open the store at " + location.server + ": " +
                                       store.lastError().describe());
        return false;
    }
    return true;
}

bool openStore(const CliContext& context, Store& store, bool readOnly) {
    const StoreLocation location = context.storeLocation();
    if (location.onServer()) return openServerStore(context, store, location, readOnly);
    const std::string& path = location.file;
    if (access(path.c_str(), F_OK) != 0) {
        context.fail(kExitFailure, "no store in " + context.dataFolder);
        return false;
    }
    if (!readOnly && storeFolderReadOnly(path)) {
        context.fail(kExitFailure, "the data folder " + context.dataFolder +
                                       " cannot be written: its store can only be read (tasks, "
                                       "next, export --ics)");
        return false;
    }
    const StoreCheck check = quickCheckStore(path);
    if (check.result == StoreCheck::Result::Damaged) {
        context.fail(kExitFailure, "the store " + path + " is damaged (" + check.problem +
                                       "); start quillvane to recover what can be read");
        return false;
    }
    StoreOptions options;
    options.readOnly = readOnly;
    if (store.open(path, StoreFileKind::Main, options) != StoreCode::Ok) {
        context.fail(kExitFailure,
                     "cannot open the store " + path + ": " + store.lastError().describe());
        return false;
    }
    return true;
}

}  // namespace

bool CliContext::openExistingStore(Store& store) const {
    return openStore(*this, store, false);
}

bool CliContext::openStoreForReading(Store& store) const {
    const StoreLocation location = storeLocation();
    return openStore(*this, store, !location.onServer() && storeFolderReadOnly(location.file));
}

bool CliContext::openOrCreateStore(Store& store) const {
    const StoreLocation location = storeLocation();
    const std::string name = location.onServer() ? location.server : location.file;
    if (location.onServer()) {
        if (!openServerStore(*this, store, location, false)) return false;
    } else {
        if (access(location.file.c_str(), F_OK) == 0) return openExistingStore(store);
        if (const std::string error = createDataFolder(dataFolder); !error.empty()) {
            fail(kExitFailure, error);
            return false;
        }
        if (store.open(location, StoreFileKind::Main) != StoreCode::Ok) {
            fail(kExitFailure,
                 "cannot create the store " + name + ": " + store.lastError().describe());
            return false;
        }
    }
    // The tables the program creates when it first opens its frame and monitor.
    Table<ClipboardRecord> clipboard(store);
    Table<ConfigurationRecord> configuration(store);
    Table<MessagesRecord> messages(store);
    Table<ScheduleRecord> schedule(store);
    Table<ScriptingRecord> scripting(store);
    Table<WindowLookupRecord> windowLookup(store);
    Table<HolidaysRecord> holidays(store);
    for (StoreCode code : {clipboard.open(), configuration.open(), messages.open(), schedule.open(),
                           scripting.open(), windowLookup.open(), holidays.open()}) {
        if (code != StoreCode::Ok) {
            fail(kExitFailure,
                 "cannot create the tables in " + name + ": " + store.lastError().describe());
            return false;
        }
    }
    return true;
}

bool registerCommand(CliCommand command) {
    // The name is copied first because the command is moved in the next call, and the order in
    // which the arguments are evaluated is not fixed.
    const std::string name = command.name;
    registry().emplace(name, std::move(command));
    return true;
}

std::vector<const CliCommand*> registeredCommands() {
    std::vector<const CliCommand*> out;
    // The pointers refer to the map's own entries, which stay where they are when further commands
    // are added.
    for (const auto& [name, command] : registry()) out.push_back(&command);
    return out;
}

const CliCommand* findCommand(const std::string& name) {
    const auto found = registry().find(name);
    return found == registry().end() ? nullptr : &found->second;
}

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string dataOption;
    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            printHelp(out);
            return kExitOk;
        }
        if (arg == "--data") {
            if (i + 1 >= args.size()) {
                err << "quillvane-cli: --data needs a folder\n";
                return kExitUsage;
            }
            dataOption = args[++i];
        } else if (arg.rfind("--data=", 0) == 0) {
            dataOption = arg.substr(7);
        } else {
            break;
        }
    }
    if (i >= args.size()) {
        printHelp(err);
        return kExitUsage;
    }
    const CliCommand* command = findCommand(args[i]);
    if (command == nullptr) {
        err << "quillvane-cli: unknown command " << quotedValue(args[i]) << " (see --help)\n";
        return kExitUsage;
    }
    CliSecrets secrets;
    CliContext context{resolveDataFolder(dataOption),
                       {args.begin() + static_cast<long>(i) + 1, args.end()},
                       out,
                       err,
                       &secrets};
    if (std::find(context.args.begin(), context.args.end(), "--help") != context.args.end()) {
        printCommandHelp(*command, out);
        return kExitOk;
    }
    if (context.dataFolder.empty()) return context.fail(kExitFailure, "no data folder");
    return command->run(context);
}

}  // namespace qv::cli
