// Where a data folder keeps its main store: its SQLite file QV97, or a database on a
// PostgreSQL server the folder is attached to. The attachment lives in the folder's store
// settings file QV97.INI (section "Store"): the connection string without any password, and
// whether the password is kept in the desktop's secret store. Without one libpq finds the
// password itself (~/.pgpass, PGPASSFILE). The folder keeps its logs and other files either
// way; synchronisation and tag files stay SQLite files in it.
#pragma once

#include <string>

#include "platform/secret_store.h"
#include "store/store_location.h"

namespace qv {

inline constexpr const char* kStoreSettingsFileName = "QV97.INI";
std::string storeSettingsPath(const std::string& dataFolder);

struct StoreAttachment {
    std::string server;  // the connection string without password; empty: the SQLite file
    bool passwordInSecretStore = false;
    bool attached() const { return !server.empty(); }
};

StoreAttachment readStoreAttachment(const std::string& dataFolder);
// The name of the server's password in the secret store: one per connection string, so
// folders attached to the same database as the same user share it.
std::string storeSecretKey(const std::string& server);

// The store location of the data folder. The password is read from `secrets` only when the
// folder says it is kept there (`secrets` may be null: libpq then looks for one itself).
StoreLocation storeLocationOf(const std::string& dataFolder, SecretStore* secrets);
StoreLocation storeLocationOf(const std::string& dataFolder, const StoreAttachment& attachment,
                              SecretStore* secrets);

// What attaching, detaching or a look at the status came to; `message` is for the user and
// never holds a password.
struct AttachmentOutcome {
    bool ok = false;
    std::string message;
};

// Points the folder at the database `connection` names, once the store there opens. A
// password in the text is taken out before anything is kept: it goes to `secrets` when that
// is available, and the attach is refused otherwise. On any failure the folder is left as it
// was.
AttachmentOutcome attachDataFolder(const std::string& dataFolder, const std::string& connection,
                                   SecretStore* secrets);
// Returns the folder to its SQLite file. The password stays in the secret store, where other
// folders attached to the same database may use it.
AttachmentOutcome detachDataFolder(const std::string& dataFolder);

struct StoreStatusReport {
    bool onServer = false;
    std::string file;    // the SQLite file
    std::string server;  // the connection string without password
    // What the connection string names; empty when it leaves it to libpq's defaults.
    std::string host, port, database, user;
    std::string passwordSource;  // "secret store" or "libpq (~/.pgpass, PGPASSFILE)"
    bool exists = false;         // the SQLite file exists
    bool reachable = false;      // the store could be opened
    std::string error;           // why it could not; empty when it could
};

// Says which store the folder uses and whether it can be opened (read only, nothing created).
StoreStatusReport storeStatusOf(const std::string& dataFolder, SecretStore* secrets);

}  // namespace qv
