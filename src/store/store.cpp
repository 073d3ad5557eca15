// The store: connection, owner check, table bookkeeping and errors. How the backends share a
// store between stations: sqlite_connection.h and pg_connection.h.
#include "store/store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <cstdlib>
#include <filesystem>

#include "store/pg_connection.h"
#include "store/sqlite_connection.h"
#include "store/sqlite_statement.h"
#include "store/table_sql.h"

#ifndef QV_OWNER_PASSWORD
#define QV_OWNER_PASSWORD "qvOwner97"
#endif

namespace qv {
namespace {

constexpr const char* kOwnerContext = "quillvane-owner-check:";

// HMAC-SHA256 with the password as key and the context text plus the raw salt as message, given as
// 64 hex digits (32 bytes). Changing the text or the order would make existing stores refuse their
// own password.
QByteArray ownerCheck(const std::string& password, const QByteArray& salt) {
    QByteArray message = QByteArray(kOwnerContext) + salt;
    return QMessageAuthenticationCode::hash(message, QByteArray::fromStdString(password),
                                            QCryptographicHash::Sha256)
        .toHex();
}

// Gathers the differences of all bytes instead of returning at the first one, so the time taken
// does not tell where two checks of equal length part.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

std::string defaultOwnerPassword() {
    if (const char* env = std::getenv("QUILLVANE_OWNER_PASSWORD"); env && *env) return env;
    return QV_OWNER_PASSWORD;
}

std::string mainStorePath(const std::string& dataFolder) {
    return dataFolder + "/QV97";
}

Store::Store() = default;

Store::~Store() {
    close();
}

StoreCode Store::open(const std::string& path, StoreFileKind kind, const StoreOptions& options) {
    return open(StoreLocation{path, {}, {}}, kind, options);
}

StoreCode Store::openConnection(const StoreLocation& location) {
    StoreError error;
    if (location.onServer()) {
        connection_ = PgConnection::open(location, options_.busyWaitMs, error);
    } else {
        connection_ =
            SqliteConnection::open(location.file, options_.readOnly, options_.busyWaitMs, error);
    }
    if (connection_) return StoreCode::Ok;
    lastError_ = error;
    return error.code;
}

StoreCode Store::open(const StoreLocation& location, StoreFileKind kind,
                      const StoreOptions& options) {
    close();
    location_ = {location.file, location.server, {}};
    path_ = location.onServer() ? location.server : location.file;
    kind_ = kind;
    options_ = options;
    // The order matters: checkOwner reads qv_meta, which ensureMetadata has just found or created.
    // Each step runs only while code is still Ok, so the first failure is the one reported.
    StoreCode code = openConnection(location);
    if (code == StoreCode::Ok) code = ensureMetadata();
    if (code == StoreCode::Ok && kind_ != StoreFileKind::Tag)
        code = checkOwner(options_.ownerPassword.empty() ? defaultOwnerPassword()
                                                         : options_.ownerPassword);
    options_.ownerPassword.clear();
    if (code != StoreCode::Ok) {
        StoreError keep = lastError_;
        close();
        lastError_ = keep;
        return code;
    }
    succeed();
    return StoreCode::Ok;
}

void Store::close() {
    if (!connection_) return;
    // Closing the connection undoes the unfinished transaction even when this fails.
    if (transaction_ || streaming_ || reading_) (void)connection_->rollback();
    transaction_ = streaming_ = reading_ = false;
    finalizeStatements();
    connection_.reset();
    useCounts_.clear();
}

// Destroys the statements whose raw pointers statement() and prepare() handed out, so none of them
// may be used afterwards; the raised generation_ tells their holders to prepare again.
void Store::finalizeStatements() {
    statements_.clear();
    ++generation_;
}

std::vector<std::string> storeCommitFiles(const std::string& path) {
    if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return {};
    // SQLite follows a symbolic link to the file and keeps the journals beside the target.
    std::error_code ec;
    // weakly_canonical also accepts a path whose last part does not exist yet. For /d/QV97 without
    // links the result is /d/QV97, /d/QV97-wal and /d/QV97-journal.
    std::string file = std::filesystem::weakly_canonical(path, ec).string();
    if (ec || file.empty()) file = path;
    return {file, file + "-wal", file + "-journal"};
}

bool storeFolderReadOnly(const std::string& path) {
    // absolute() gives a bare name such as QV97 the current folder as its parent; without it
    // parent_path() would be empty. A folder that does not exist also counts as read-only, since
    // access() fails.
    const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    return ::access(folder.c_str(), W_OK) != 0;
}

std::string readOnlyStoreUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : std::filesystem::absolute(path).string()) {
        // In a URI, ? starts the parameters, # the fragment and % an escape, so a path must have
        // them escaped. For # (0x23) the high half gives 2 and the low half 3: /a#b becomes
        // file:/a%23b?mode=ro.
        if (c == '%' || c == '?' || c == '#') {
            static const char* const kHex = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            uri += kHex[static_cast<unsigned char>(c) & 0xF];
        } else {
            uri += c;
        }
    }
    uri += "?mode=ro";
    std::error_code ec;
    if (storeFolderReadOnly(path) && !std::filesystem::exists(path + "-wal", ec))
        uri += "&immutable=1";
    return uri;
}

StoreCode Store::removeFile(const std::string& path) {
    std::error_code ec;
    bool failed = false;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        // Removing a missing file sets no error, so only a real failure counts; the loop still
        // goes on to the remaining suffixes.
        std::filesystem::remove(path + suffix, ec);
        if (ec) failed = true;
    }
    return failed ? StoreCode::AccessDenied : StoreCode::Ok;
}

StoreCode Store::ensureMetadata() {
    // A database that already holds tables but none of ours is somebody else's.
    std::int64_t objects = 0, ours = 0;
    const bool server = backend() == StoreBackend::Postgres;
    const std::string inSchema =
        "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE n.nspname = current_schema()";
    if (StoreCode code = queryNumber(
            server ? "SELECT count(*) " + inSchema : "SELECT count(*) FROM sqlite_master", {},
            objects);
        code != StoreCode::Ok)
        return code;
    if (StoreCode code = queryNumber(server ? "SELECT count(*) " + inSchema + " AND c.relname = ?"
                                            : "SELECT count(*) FROM sqlite_master WHERE name = ?",
                                     {"qv_meta"}, ours);
        code != StoreCode::Ok)
        return code;
    if (ours) return StoreCode::Ok;
    // ours is 0 here. An empty database has objects 0 and gets its tables below; one with three
    // foreign tables has at least 3 and is refused, as is an empty one opened read-only, since
    // nothing may be created in it.
    if (objects || options_.readOnly) return fail(StoreCode::InvalidOwner, "Not A Quillvane Store");
    // The server's advisory lock is released when its transaction ends, so it and the CREATE
    // statements must run in one transaction, which changeStructure provides.
    const std::string tables =
        "CREATE TABLE IF NOT EXISTS qv_meta (name TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS qv_tables (name TEXT PRIMARY KEY, version INTEGER NOT NULL,"
        " structure TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS qv_locks (name TEXT PRIMARY KEY, host TEXT NOT NULL,"
        " pid INTEGER NOT NULL);";
    // Two stations may create the store at once: on the server, the second one waits for the
    // first one's tables instead of failing on them.
    return changeStructure(server ? "SELECT pg_advisory_xact_lock(31939556311856225);" + tables +
                                        "CREATE SEQUENCE IF NOT EXISTS qv_change;"
                                  : tables);
}

StoreCode Store::queryText(const std::string& sql, const std::vector<std::string>& values,
                           std::string& out) {
    StoreStatement* st = statement(sql);
    if (!st) return lastError_.code;
    for (std::size_t i = 0; i < values.size(); ++i)
        st->bindText(static_cast<int>(i) + 1, values[i]);
    const StoreStatement::Step rc = st->step();
    // Copied before reset(), which ends the life of the text SQLite lends for the row. Without a
    // row, out keeps its old value.
    if (rc == StoreStatement::Step::Row) out = std::string(st->textAt(0));
    // The statement stays in the cache, so it is rewound and its bindings dropped whatever the
    // outcome, before the result is judged; the next caller with this SQL finds it ready to bind.
    st->reset();
    st->clearBindings();
    if (rc == StoreStatement::Step::Failed) return failStatement(*st);
    if (rc == StoreStatement::Step::Done) return fail(StoreCode::NotFound);
    return StoreCode::Ok;
}

StoreCode Store::queryNumber(const std::string& sql, const std::vector<std::string>& values,
                             std::int64_t& out) {
    std::string text;
    const StoreCode code = queryText(sql, values, text);
    if (code == StoreCode::Ok) out = std::atoll(text.c_str());
    return code;
}

// Compares with the stored pair or, when there is none, stores a new pair and calls itself to read
// back what the database holds. If station B's insert loses to A's, B is measured against A's salt
// and check, and a different password gives InvalidOwner.
StoreCode Store::checkOwner(const std::string& password) {
    StoreStatement* st =
        statement("SELECT name, value FROM qv_meta WHERE name IN ('owner-salt', 'owner-check')");
    if (!st) return lastError_.code;
    QByteArray salt, check;
    StoreStatement::Step rc;
    // The query sets no order, so the rows are told apart by name; the values are copied because
    // the view lasts only until the next step().
    while ((rc = st->step()) == StoreStatement::Step::Row) {
        const std::string name(st->textAt(0));
        const std::string_view value = st->textAt(1);
        (name == "owner-salt" ? salt : check) =
            QByteArray(value.data(), static_cast<qsizetype>(value.size()));
    }
    st->reset();
    if (rc == StoreStatement::Step::Failed) return failStatement(*st);
    // One value of the pair is enough to count as owned. A salt without a check is refused: the 64
    // computed digits cannot match 0 stored ones.
    if (!salt.isEmpty() || !check.isEmpty()) {
        if (sameBytes(ownerCheck(password, QByteArray::fromHex(salt)), check)) return StoreCode::Ok;
        return fail(StoreCode::InvalidOwner);
    }
    // A new store: keep only a salted HMAC of the password, never the password itself.
    QByteArray newSalt(16, '\0');
    // Four 32-bit numbers fill exactly the 16 bytes of the salt.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(newSalt.data()), 4);
    // Both values joined into the SQL are hex digits only, so they need no quoting.
    std::string sql = "INSERT INTO qv_meta VALUES ('owner-salt', '" +
                      newSalt.toHex().toStdString() + "'), ('owner-check', '" +
                      ownerCheck(password, newSalt).toStdString() + "') ON CONFLICT DO NOTHING";
    StoreCode code = exec(sql);
    if (code != StoreCode::Ok) return code;
    // Two processes may create the store at once; whichever salt won decides.
    return checkOwner(password);
}

void Store::restoreLostConnection() {
    // A transaction, stream or snapshot lives in its session: reconnecting in the middle would
    // drop its earlier work unnoticed and let the later statements run outside it.
    if (!connection_ || transaction_ || streaming_ || reading_) return;
    if (connection_->reconnectIfLost()) finalizeStatements();
}

StoreStatement* Store::statement(const std::string& sql) {
    if (!connection_) {
        (void)fail(StoreCode::NotOpen);  // the caller finds the error in lastError()
        return nullptr;
    }
    // Comes before the cache lookup, because reconnecting empties statements_ and a pointer found
    // earlier would dangle.
    restoreLostConnection();
    auto found = statements_.find(sql);
    if (found != statements_.end()) return found->second.get();
    std::unique_ptr<StoreStatement> made = connection_->prepare(sql);
    if (!made) {
        (void)failConnection();  // the caller finds the error in lastError()
        return nullptr;
    }
    // Callers using the same SQL text share one statement, so each must reset it before the next
    // one runs it. The pointer stays valid while the map grows, until its entry is removed.
    return statements_.emplace(sql, std::move(made)).first->second.get();
}

sqlite3* Store::handle() const {
    const auto* sqlite = dynamic_cast<const SqliteConnection*>(connection_.get());
    return sqlite ? sqlite->handle() : nullptr;
}

sqlite3_stmt* Store::prepare(const std::string& sql) {
    // This check is what makes the static_cast below right. A closed store passes as Sqlite and
    // then gets nullptr from statement(), with NotOpen recorded.
    if (backend() != StoreBackend::Sqlite) return nullptr;
    StoreStatement* found = statement(sql);
    return found ? static_cast<SqliteStatement*>(found)->handle() : nullptr;
}

std::int64_t Store::lastInsertedRow() const {
    return connection_ ? connection_->lastInsertedRow() : 0;
}

std::int64_t Store::changedRows() const {
    return connection_ ? connection_->changedRows() : 0;
}

StoreCode Store::exec(const std::string& sql) {
    if (!connection_) return fail(StoreCode::NotOpen);
    restoreLostConnection();
    if (connection_->exec(sql) != StoreCode::Ok) return failConnection();
    return StoreCode::Ok;
}

StoreCode Store::fail(StoreCode code, std::string text) {
    lastError_ = {code, text.empty() ? storeCodeText(code) : std::move(text), 0, {}};
    return code;
}

StoreCode Store::failConnection() {
    lastError_ = connection_->failure();
    return lastError_.code;
}

std::int64_t Store::changeSignature() {
    restoreLostConnection();
    return connection_ ? connection_->changeSignature() : 0;
}

StoreCode Store::checkpoint() {
    if (!connection_) return fail(StoreCode::NotOpen);
    if (connection_->checkpoint() != StoreCode::Ok) return failConnection();
    return StoreCode::Ok;
}

void Store::captureError() {
    captured_ = lastError_;
    // The captured error is the one to report; a failing rollback must not replace it.
    if (transaction_) (void)rollback();
}

}  // namespace qv
