/*
 * Decides which store a data folder uses and records that choice in the folder's settings. Reading
 * goes from the settings to a StoreAttachment and from there, with the secret store's help, to a
 * StoreLocation for Store::open. Attaching runs the other way: the connection string is parsed,
 * tried against the server, and written only after its password has been kept apart. That password
 * is filed under the connection string without password, so writing and reading must build the key
 * from the same parsed text.
 */
#include "store/store_attachment.h"

#include <unistd.h>

#include "core/data_folder.h"
#include "core/ini_file.h"
#include "store/connection_string.h"
#include "store/store.h"

namespace qv {

namespace {

constexpr const char* kSection = "Store";
constexpr const char* kServerKey = "Server";
constexpr const char* kPasswordKey = "PasswordKept";
// Serves both as the value written to the settings and as the password source in the status
// report; with another text readStoreAttachment would no longer recognise settings already
// written.
constexpr const char* kInSecretStore = "secret store";
// How long attach and status wait for a server that does not answer.
constexpr int kCheckTimeoutSeconds = 10;

AttachmentOutcome failure(std::string message) {
    return {false, std::move(message)};
}

}  // namespace

std::string storeSettingsPath(const std::string& dataFolder) {
    return dataFolder + "/" + kStoreSettingsFileName;
}

StoreAttachment readStoreAttachment(const std::string& dataFolder) {
    const IniFile ini(storeSettingsPath(dataFolder));
    StoreAttachment out;
    out.server = ini.readString(kSection, kServerKey);
    out.passwordInSecretStore = ini.readString(kSection, kPasswordKey) == kInSecretStore;
    return out;
}

std::string storeSecretKey(const std::string& server) {
    return "postgresql:" + server;
}

StoreLocation storeLocationOf(const std::string& dataFolder, const StoreAttachment& attachment,
                              SecretStore* secrets) {
    StoreLocation location;
    location.file = mainStorePath(dataFolder);
    if (!attachment.attached()) return location;
    // Whatever a hand-edited file holds, no password from it ever reaches the connection.
    location.server = parseConnectionString(attachment.server).text;
    if (location.server.empty()) location.server = attachment.server;
    if (attachment.passwordInSecretStore && secrets != nullptr) {
        // A missing entry is no failure here: location.password just stays empty.
        if (auto kept = secrets->read(storeSecretKey(location.server))) location.password = *kept;
    }
    return location;
}

StoreLocation storeLocationOf(const std::string& dataFolder, SecretStore* secrets) {
    return storeLocationOf(dataFolder, readStoreAttachment(dataFolder), secrets);
}

AttachmentOutcome attachDataFolder(const std::string& dataFolder, const std::string& connection,
                                   SecretStore* secrets) {
    const ConnectionString parsed = parseConnectionString(connection);
    if (!parsed.valid) return failure("not a connection string: " + parsed.error);
    const bool withPassword = !parsed.password.empty();
    if (withPassword && (secrets == nullptr || !secrets->available())) {
        return failure(
            "the connection string holds a password, and there is no secret store to keep it "
            "in; put the password in ~/.pgpass (or the file PGPASSFILE names) and attach "
            "without it");
    }
    StoreLocation location;
    // The timeout serves this trial only; the settings get parsed.text, which lacks it.
    location.server = withConnectTimeout(parsed, kCheckTimeoutSeconds);
    location.password = parsed.password;
    {
        // Opening creates the store's tables in an empty database and sets or checks its owner, so
        // a refusal ends the attach before the folder or its settings are touched. The block
        // closes the store before those writes begin.
        Store store;
        if (store.open(location, StoreFileKind::Main) != StoreCode::Ok) {
            return failure("cannot open the store at " + parsed.text + ": " +
                           store.lastError().describe());
        }
    }
    if (const std::string error = createDataFolder(dataFolder); !error.empty())
        return failure(error);
    // Kept before the settings are written, so that they never point to a password that could not
    // be stored.
    if (withPassword && !secrets->write(storeSecretKey(parsed.text), parsed.password))
        return failure("the password could not be kept in the secret store");
    // Read before the first write, so that keep() can put it back if that write fails.
    const StoreAttachment before = readStoreAttachment(dataFolder);
    IniFile ini(storeSettingsPath(dataFolder));
    const auto keep = [&ini](const StoreAttachment& attachment) {
        // Restoring a folder that was not attached means removing the section. Otherwise the
        // server is written first, and a failure there skips the password key.
        if (!attachment.attached()) return ini.removeSection(kSection);
        return ini.writeString(kSection, kServerKey, attachment.server) &&
               (attachment.passwordInSecretStore
                    ? ini.writeString(kSection, kPasswordKey, kInSecretStore)
                    : ini.removeKey(kSection, kPasswordKey));
    };
    if (!keep({parsed.text, withPassword})) {
        keep(before);
        return failure("cannot write " + ini.path());
    }
    return {true, dataFolder + " now uses the store at " + parsed.text};
}

AttachmentOutcome detachDataFolder(const std::string& dataFolder) {
    // Detaching a folder that is not attached counts as success and writes nothing.
    if (!readStoreAttachment(dataFolder).attached())
        return {true, dataFolder + " already uses its own store file " + mainStorePath(dataFolder)};
    IniFile ini(storeSettingsPath(dataFolder));
    if (!ini.removeSection(kSection)) return failure("cannot write " + ini.path());
    return {true, dataFolder + " now uses its own store file " + mainStorePath(dataFolder)};
}

StoreStatusReport storeStatusOf(const std::string& dataFolder, SecretStore* secrets) {
    const StoreAttachment attachment = readStoreAttachment(dataFolder);
    // The attachment read above is passed on, so the location and the password source below come
    // from the same reading of the settings.
    const StoreLocation location = storeLocationOf(dataFolder, attachment, secrets);
    StoreStatusReport report;
    report.file = location.file;
    report.onServer = location.onServer();
    if (report.onServer) {
        const ConnectionString parsed = parseConnectionString(location.server);
        report.server = location.server;
        report.host = parsed.value("host");
        if (report.host.empty()) report.host = parsed.value("hostaddr");
        report.port = parsed.value("port");
        report.database = parsed.value("dbname");
        report.user = parsed.value("user");
        report.passwordSource =
            attachment.passwordInSecretStore ? kInSecretStore : "libpq (~/.pgpass, PGPASSFILE)";
    } else {
        // exists is filled in for file stores only; a missing file ends the report here, with
        // reachable still false.
        report.exists = ::access(location.file.c_str(), F_OK) == 0;
        if (!report.exists) {
            report.error = "no store file yet";
            return report;
        }
    }
    // A copy, so that the timeout added for the trial stays out of the reported location.
    StoreLocation checked = location;
    if (report.onServer)
        checked.server =
            withConnectTimeout(parseConnectionString(location.server), kCheckTimeoutSeconds);
    Store store;
    StoreOptions options;
    // Read-only makes ensureMetadata refuse a database without a store instead of creating tables
    // there, so an empty one is reported as not reachable.
    options.readOnly = true;
    report.reachable = store.open(checked, StoreFileKind::Main, options) == StoreCode::Ok;
    if (!report.reachable) report.error = store.lastError().describe();
    return report;
}

}  // namespace qv
