// The commands of quillvane-cli and what they share. Each command lives in its own file
// (command_<name>.cpp) and registers itself at start-up:
//
//   namespace {
//   int runHello(qv::cli::CliContext& context) { context.out << "hello\n"; return 0; }
//   const bool kRegistered = qv::cli::registerCommand(
//       {"hello", "hello", "Says hello.", "Longer help text shown by --help.", runHello});
//   }
//
// and is added to the program in CMakeLists.txt: either in the source list there, or, for a
// command owned elsewhere, through a fragment command_<name>.cmake beside it that adds its
// sources and libraries to the target quillvane-cli (see the list of fragments there).
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/iso_date_time.h"
#include "store/store.h"
#include "store/store_location.h"

namespace qv {
class SecretStore;
}

namespace qv::cli {

class CliSecrets;

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // no store, no such task, a store error
inline constexpr int kExitUsage = 2;    // bad arguments or values

struct CliContext {
    std::string dataFolder;         // resolved data folder (absolute)
    std::vector<std::string> args;  // the arguments after the command name
    std::ostream& out;
    std::ostream& err;
    // The desktop's secret store, reached only when a command needs it.
    CliSecrets* secretSource = nullptr;

    SecretStore* secrets() const;
    // Where the data folder's main store lives: its SQLite file, or the server it is attached
    // to (see store_attachment.h).
    StoreLocation storeLocation() const;

    // Writes "quillvane-cli: <message>" to standard error and returns `code`.
    int fail(int code, const std::string& message) const;
    // Opens the main store of the data folder; an error line (and false) when there is none.
    bool openExistingStore(Store& store) const;
    // The same for a command that only reads: in a data folder this user cannot write, the
    // store is opened for reading only.
    bool openStoreForReading(Store& store) const;
    // Opens the main store, creating the data folder and the store as the program does at
    // start when they are missing; an error line (and false) when that fails.
    bool openOrCreateStore(Store& store) const;
};

struct CliCommand {
    std::string name;     // as typed: "next"
    std::string usage;    // arguments after the name: "TASK-ID [--count N]"
    std::string summary;  // one line for the command list
    std::string help;     // further lines for --help (may be empty)
    std::function<int(CliContext&)> run;
};

// Adds a command to the dispatcher. Returns true so it can initialise a namespace-scope
// constant; a second command with the same name is ignored (the first stays).
bool registerCommand(CliCommand command);
// Every registered command, ordered by name.
std::vector<const CliCommand*> registeredCommands();
const CliCommand* findCommand(const std::string& name);

// Runs the program: global options, then the command. Returns the exit code.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The ISO forms of dates and times, shared with the program's bus interface.
using qv::isoDate;
using qv::isoTime;
using qv::parseIsoDate;
using qv::parseIsoTime;
using qv::weekdayName;

}  // namespace qv::cli
