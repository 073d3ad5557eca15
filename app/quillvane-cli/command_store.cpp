// "store": where the data folder keeps its main store. attach points it at a database on a
// PostgreSQL server, detach returns it to its SQLite file, copy copies the whole store into
// another one and checks the copy, status says which store the folder uses.
#include <filesystem>
#include <ostream>

#include <QJsonDocument>
#include <QJsonObject>

#include "cli_command.h"
#include "core/data_folder.h"
#include "store/connection_string.h"
#include "store/store_attachment.h"
#include "store/store_copy.h"

namespace qv::cli {
namespace {

// Carries out the four actions of the store command, which runStore picks by the first argument.
// That argument stays in the list, so each action reads its own from index 1. Attaching and
// detaching are handed to the attachment functions, whose message is printed either way; copying
// works out a target location, opens both stores and reports the comparison table by table; status
// prints one report as text or JSON. Wrong arguments give the usage status, a store that can't be
// used gives the failure status.
int runAttach(CliContext& context) {
    if (context.args.size() != 2 || context.args[1].starts_with("--"))
        return context.fail(kExitUsage, "store attach needs exactly one connection string");
    const AttachmentOutcome outcome =
        attachDataFolder(context.dataFolder, context.args[1], context.secrets());
    if (!outcome.ok) return context.fail(kExitFailure, outcome.message);
    context.out << outcome.message << "\n";
    return kExitOk;
}

int runDetach(CliContext& context) {
    if (context.args.size() != 1)
        return context.fail(kExitUsage, "store detach takes no arguments");
    // Needs no secret store, unlike attaching, which is handed one along with the connection
    // string.
    const AttachmentOutcome outcome = detachDataFolder(context.dataFolder);
    if (!outcome.ok) return context.fail(kExitFailure, outcome.message);
    context.out << outcome.message << "\n";
    return kExitOk;
}

// What a location is called in messages: its file, or its server without password.
std::string nameOf(const StoreLocation& location) {
    return location.onServer() ? location.server : location.file;
}

// Tells whether two locations name one store. As soon as one is on a server the server texts
// decide, without the passwords; otherwise the file paths do.
bool sameStore(const StoreLocation& a, const StoreLocation& b) {
    if (a.onServer() || b.onServer()) return a.server == b.server;
    std::error_code error;
    // weakly_canonical resolves links and ".." but accepts a path whose last parts don't exist, as
    // with a target folder that has no store file yet. The error_code form reports trouble without
    // throwing.
    return std::filesystem::weakly_canonical(a.file, error) ==
           std::filesystem::weakly_canonical(b.file, error);
}

// Settles the target first, then compares it with the source, and only then opens the stores, the
// source before the target. A source that can't be opened therefore ends the command before the
// target store is opened.
int runCopy(CliContext& context) {
    std::string to;
    bool replace = false;
    for (std::size_t i = 1; i < context.args.size(); ++i) {
        const std::string& arg = context.args[i];
        if (arg == "--replace") {
            replace = true;
        } else if (arg == "--to" && i + 1 < context.args.size() && to.empty()) {
            to = context.args[++i];
        } else {
            return context.fail(kExitUsage, "store copy takes --to URL|DIR and --replace");
        }
    }
    if (to.empty()) return context.fail(kExitUsage, "store copy needs --to URL|DIR");
    StoreLocation target;
    if (looksLikeConnectionString(to)) {
        const ConnectionString parsed = parseConnectionString(to);
        if (!parsed.valid)
            return context.fail(kExitUsage, "not a connection string: " + parsed.error);
        // The password is kept apart from the server text, which nameOf prints in messages.
        target.server = parsed.text;
        target.password = parsed.password;
    } else {
        // A relative DIR is taken from the current folder and tidied: "x/../y" run in /home
        // becomes "/home/y".
        const std::string folder = std::filesystem::absolute(to).lexically_normal().string();
        // An empty string means success; otherwise it is the reason.
        if (const std::string error = createDataFolder(folder); !error.empty())
            return context.fail(kExitFailure, error);
        // The target folder may itself be attached to a server, so its location is looked up
        // rather than assumed to be a file in it.
        target = storeLocationOf(folder, context.secrets());
    }
    const StoreLocation source = context.storeLocation();
    // Must come before copyStore: with --replace the target is emptied first, which would destroy
    // the source if both were the same store.
    if (sameStore(source, target))
        return context.fail(kExitUsage, "the target is the data folder's own store");

    Store from;
    if (!context.openExistingStore(from)) return kExitFailure;
    Store into;
    if (into.open(target, StoreFileKind::Main) != StoreCode::Ok) {
        return context.fail(kExitFailure, "cannot open the store at " + nameOf(target) + ": " +
                                              into.lastError().describe());
    }
    const StoreCopyOutcome outcome = copyStore(from, into, replace);
    // A refused copy has no comparison to show, so this return comes before the table lines.
    if (outcome.refused) return context.fail(kExitFailure, outcome.error);
    // Printed before the two checks below, so a copy that failed or differs still shows which
    // tables match. A table with 12 records on both sides and equal digests gives its name, 12,
    // 12, the digest and "same", separated by tabs.
    for (const TableComparison& table : outcome.tables) {
        context.out << table.table << '\t' << table.source.records << '\t' << table.target.records
                    << '\t' << table.source.digest << '\t'
                    << (table.same() ? "same" : "DIFFERENT " + table.target.digest) << '\n';
    }
    // An error met while copying is told in its own words; the message after it is for a copy that
    // ran without an error but doesn't match.
    if (!outcome.error.empty()) return context.fail(kExitFailure, outcome.error);
    if (!outcome.ok)
        return context.fail(kExitFailure, "the copy in " + nameOf(target) +
                                              " differs from the store it was copied from");
    context.out << "copied " << nameOf(source) << " to " << nameOf(target) << "\n";
    return kExitOk;
}

// The keys depend on the backend: a server has no "file" or "exists", a file has no "host" or
// "user". "reachable" and "error" are there for both, the error being empty when there is none.
QJsonObject jsonStatus(const StoreStatusReport& report) {
    QJsonObject out;
    out["backend"] = report.onServer ? "postgresql" : "sqlite";
    if (report.onServer) {
        out["server"] = QString::fromStdString(report.server);
        out["host"] = QString::fromStdString(report.host);
        out["port"] = QString::fromStdString(report.port);
        out["database"] = QString::fromStdString(report.database);
        out["user"] = QString::fromStdString(report.user);
        // Where the password comes from, not the password.
        out["password"] = QString::fromStdString(report.passwordSource);
    } else {
        out["file"] = QString::fromStdString(report.file);
        out["exists"] = report.exists;
    }
    out["reachable"] = report.reachable;
    out["error"] = QString::fromStdString(report.error);
    return out;
}

// For the text form only: a part the connection string leaves out is chosen by libpq, so the line
// says that instead of ending blank. The JSON form keeps the empty string.
std::string orDefault(const std::string& value) {
    return value.empty() ? "(libpq's default)" : value;
}

int runStatus(CliContext& context) {
    bool json = false;
    for (std::size_t i = 1; i < context.args.size(); ++i) {
        if (context.args[i] != "--json")
            return context.fail(kExitUsage, "store status takes --json");
        json = true;
    }
    // Gathered once and used for either form, so text and JSON tell the same state.
    const StoreStatusReport report = storeStatusOf(context.dataFolder, context.secrets());
    if (json) {
        context.out
            << QJsonDocument(jsonStatus(report)).toJson(QJsonDocument::Indented).toStdString();
    } else if (report.onServer) {
        context.out << "backend: PostgreSQL\n"
                    << "server: " << report.server << "\n"
                    << "host: " << orDefault(report.host) << "\n"
                    << "port: " << orDefault(report.port) << "\n"
                    << "database: " << orDefault(report.database) << "\n"
                    << "user: " << orDefault(report.user) << "\n"
                    << "password: " << report.passwordSource << "\n";
    } else {
        context.out << "backend: SQLite\n"
                    << "file: " << report.file << "\n";
    }
    // Shared by both text forms; the JSON object already holds this.
    if (!json)
        context.out << "reachable: " << (report.reachable ? "yes" : "no (" + report.error + ")")
                    << "\n";
    // A store that can't be reached is still described in full, and only the exit status marks the
    // failure, so scripts can test it without reading the output.
    return report.reachable ? kExitOk : kExitFailure;
}

int runStore(CliContext& context) {
    // Without arguments the action is empty, matches none of the names and ends in the usage
    // error.
    const std::string action = context.args.empty() ? std::string() : context.args[0];
    if (action == "attach") return runAttach(context);
    if (action == "detach") return runDetach(context);
    if (action == "copy") return runCopy(context);
    if (action == "status") return runStatus(context);
    return context.fail(kExitUsage, "store needs attach, detach, copy or status (see --help)");
}

// One registration covers all four actions; runStore tells them apart.
const bool kRegistered = registerCommand(
    {"store", "attach URL | detach | copy --to URL|DIR [--replace] | status [--json]",
     "Says or changes where the data folder keeps its store.",
     "Actions:\n"
     "  attach URL  points the data folder at the database on a PostgreSQL server the\n"
     "              connection string URL names (postgresql://USER@HOST:PORT/DATABASE or\n"
     "              keywords host=... dbname=...), once its store opens there; otherwise the\n"
     "              folder stays as it was. The folder keeps URL in QV97.INI without a\n"
     "              password: one given in URL goes to the desktop's secret store, and without\n"
     "              a secret store the attach is refused (keep it in ~/.pgpass instead).\n"
     "  detach      returns the data folder to its own SQLite file QV97.\n"
     "  copy        copies every table of the folder's store into the store at URL or the\n"
     "              store of the data folder DIR, then compares both: one line per table with\n"
     "              its name, the records of the source and of the copy, the digest of the\n"
     "              source and \"same\" (or \"DIFFERENT\" and the copy's digest). A target that\n"
     "              holds records is refused unless --replace, which empties it first.\n"
     "  status      which store the folder uses: the SQLite file, or the server's host, port,\n"
     "              database and user (never a password), and whether it can be opened; with\n"
     "              --json one JSON object {\"backend\", \"file\" or \"server\", \"host\", "
     "\"port\",\n"
     "              \"database\", \"user\", \"password\" (where it comes from), \"reachable\",\n"
     "              \"error\"}.\n"
     "Exits 0 on success, 1 when the store cannot be opened, the copy differs or the target\n"
     "is refused, 2 on bad arguments.",
     runStore});

}  // namespace
}  // namespace qv::cli
