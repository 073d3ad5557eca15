/*
 * Runs the store's SQL on one libpq session and turns server failures into store errors. Prepared
 * statements come back through run(), while other SQL goes through exec(); both note whether
 * something was written. Outside a transaction a write is announced at once; inside one it only
 * sets wroteInTransaction_, and commit() sends the announcement. statementSavepoint_ tells whether
 * qv_statement is open on the server, so whatever ends that savepoint or its transaction must
 * clear the flag. failure_ holds the last error and is put back after clean-up SQL.
 */
#include "store/pg_connection.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "store/pg_statement.h"

namespace qv {
namespace {

// Serialises the write transactions of one store's stations.
constexpr const char* kWriterLock = "SELECT pg_advisory_xact_lock(7239926386085147506)";

void quiet(void*, const char*) {}

// Only letters count and they are raised to capitals, so " select 1" gives SELECT. A piece that is
// blank or starts with another character gives an empty word.
std::string firstWord(const std::string& sql) {
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
    std::string word;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
    return word;
}

// Whether SQL (one statement, or several separated by ';') changes what the store holds, and
// so must be announced.
bool writes(const std::string& sql) {
    // A word missing from this list counts as a write, so an unforeseen statement is announced
    // rather than missed. The empty entry covers the piece after a closing ';': "SELECT 1;" splits
    // into "SELECT 1" and "", and both read.
    static const char* const kReading[] = {"",          "SELECT",  "BEGIN",  "COMMIT", "ROLLBACK",
                                           "SAVEPOINT", "RELEASE", "SET",    "SHOW",   "LISTEN",
                                           "NOTIFY",    "END",     "EXPLAIN"};
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = sql.find(';', start);
        const std::string word = firstWord(
            sql.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (std::none_of(std::begin(kReading), std::end(kReading),
                         [&](const char* reading) { return word == reading; }))
            return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

// libpq ends its messages with a newline, which must not reach the error text.
std::string trimmed(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// libpq returns no result when memory runs out or the command could not be sent; the reason is
// then found on the connection alone. The primary message is preferred because the full one adds
// the severity and further lines.
StoreError resultError(pg_conn* conn, PGresult* result) {
    if (!result) return pgError(nullptr, PQerrorMessage(conn));
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    return pgError(PQresultErrorField(result, PG_DIAG_SQLSTATE),
                   primary ? primary : PQresultErrorMessage(result));
}

// A missing result counts as a failure, so callers need no null check of their own.
bool succeeded(PGresult* result) {
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

}  // namespace

// A state made of five digits is kept as a number: "23505" gives storeCode 23505. One with a
// letter, such as "40P01", leaves storeCode at 0 and is appended to the message as " [40P01]"
// instead.
StoreError pgError(const char* state, const std::string& message) {
    const std::string code = state ? state : "";
    StoreError error{StoreCode::StoreSpecific, {}, 0, trimmed(message)};
    if (code.size() == 5 && std::all_of(code.begin(), code.end(), ::isdigit))
        error.storeCode = std::atoi(code.c_str());
    // 23505 is a unique violation, which callers answer by trying another identity.
    if (code == "23505") {
        error.code = StoreCode::DuplicateKey;
    } else if (code == "55P03" || code == "40001" || code == "40P01" || code == "57014") {
        error.code = StoreCode::Busy;  // a lock not granted within the wait, a conflict
    }
    error.text = storeCodeText(error.code);
    if (!code.empty() && error.storeCode == 0) error.storeText += " [" + code + "]";
    return error;
}

// The caller owns the returned connection and must end it with PQfinish.
pg_conn* PgConnection::connect(const StoreLocation& location, StoreError& error) {
    const char* keywords[] = {"dbname", "password", "fallback_application_name", nullptr};
    const char* values[] = {location.server.c_str(),
                            location.password.empty() ? nullptr : location.password.c_str(),
                            "quillvane", nullptr};
    // The 1 lets libpq expand a connection string given as dbname. Later keywords override what it
    // contains, so a password given separately wins, and a null one leaves the string's own in
    // force.
    pg_conn* conn = PQconnectdbParams(keywords, values, 1);
    if (!conn) {
        error = pgError(nullptr, "out of memory");
        return nullptr;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message belongs to the connection, so it must be copied before PQfinish frees it.
        error = pgError(nullptr, PQerrorMessage(conn));
        PQfinish(conn);
        return nullptr;
    }
    // Without a processor of its own libpq prints notices to stderr.
    PQsetNoticeProcessor(conn, quiet, nullptr);
    PQsetClientEncoding(conn, "UTF8");
    return conn;
}

std::unique_ptr<PgConnection> PgConnection::open(const StoreLocation& location, int busyWaitMs,
                                                 StoreError& error) {
    pg_conn* conn = connect(location, error);
    if (!conn) return nullptr;
    // The object owns the connection from here on, so the early return below closes it through the
    // destructor.
    std::unique_ptr<PgConnection> connection(new PgConnection(conn, busyWaitMs));
    if (connection->setUpSession() != StoreCode::Ok) {
        error = connection->failure();
        return nullptr;
    }
    return connection;
}

StoreCode PgConnection::setUpSession() {
    signaturePrepared_ = false;  // a new session holds none of the old one's statements
    // lock_timeout is in milliseconds and 0 would switch it off, hence at least 1. These are
    // session settings, so a new session has to be given them again.
    const StoreCode code = raw("SET lock_timeout = " + std::to_string(std::max(busyWaitMs_, 1)) +
                               "; SET client_min_messages = warning");
    if (code != StoreCode::Ok) return code;
    // The pid is what lockHolder() reports and what another station passes to lockHolderGone().
    // Failing to read it does not fail the setup; backendPid_ then keeps its earlier value.
    PGresult* pid = PQexec(conn_, "SELECT pg_backend_pid()");
    if (PQresultStatus(pid) == PGRES_TUPLES_OK && PQntuples(pid) == 1)
        backendPid_ = std::atoll(PQgetvalue(pid, 0, 0));
    PQclear(pid);
    return StoreCode::Ok;
}

// True only when a lost session was replaced. False means either that libpq has noticed no loss or
// that connecting again failed, in which case the failure is recorded. Statements prepared before
// the loss must be prepared again.
bool PgConnection::reconnectIfLost() {
    if (PQstatus(conn_) != CONNECTION_BAD) return false;
    // libpq connects again with the parameters (and password) the connection was made with.
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) {
        failWith(pgError(nullptr, PQerrorMessage(conn_)));
        return false;
    }
    PQsetNoticeProcessor(conn_, quiet, nullptr);
    PQsetClientEncoding(conn_, "UTF8");
    // The old session's transaction and savepoint went with it; a flag left set would make the
    // next write release a savepoint that does not exist.
    statementSavepoint_ = false;
    wroteInTransaction_ = false;
    // Other stations' writes while the server was away: a new signature tells of them.
    ++ownWrites_;
    // A new session either way: the statements of the old one are gone.
    setUpSession();
    return true;
}

PgConnection::~PgConnection() {
    PQfinish(conn_);
}

// An aborted transaction counts too: it stays open on the server until it is rolled back.
bool PgConnection::inTransaction() const {
    const PGTransactionStatusType status = PQtransactionStatus(conn_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

// Several statements may go in one string: the server stops at the first that fails, and libpq
// hands back the last result only. A failure is recorded in failure_ before its code is returned.
StoreCode PgConnection::raw(const std::string& sql) {
    PGresult* result = PQexec(conn_, sql.c_str());
    const bool ok = succeeded(result);
    if (!ok) failWith(resultError(conn_, result));
    PQclear(result);
    return ok ? StoreCode::Ok : failure_.code;
}

// At most one savepoint is open at a time. The first write of a transaction sends only SAVEPOINT;
// the second releases that one and opens its own, so savepoints do not pile up.
StoreCode PgConnection::beforeWrite() {
    if (!inTransaction()) {
        statementSavepoint_ = false;
        return StoreCode::Ok;
    }
    // The last write's savepoint is released with the opening of this one, in one round trip.
    const StoreCode code = raw(statementSavepoint_ ? "RELEASE qv_statement; SAVEPOINT qv_statement"
                                                   : "SAVEPOINT qv_statement");
    statementSavepoint_ = code == StoreCode::Ok;
    return code;
}

// A failed statement aborts the whole transaction on the server; going back to the savepoint makes
// it usable again and keeps the earlier writes. The original failure is put back because raw() may
// record one of its own.
void PgConnection::afterFailedWrite() {
    if (!statementSavepoint_) return;
    statementSavepoint_ = false;
    const StoreError keep = failure_;
    raw("ROLLBACK TO qv_statement; RELEASE qv_statement");
    failure_ = keep;
}

// The write has already taken effect, so a failure here is dropped and failure_ restored.
// ownWrites_ still moves, so this station's signature changes even if the sequence could not be
// advanced.
void PgConnection::announce() {
    ++ownWrites_;
    const StoreError keep = failure_;
    raw(std::string("SELECT nextval('qv_change'); NOTIFY ") + kChangeChannel);
    failure_ = keep;
}

std::unique_ptr<StoreStatement> PgConnection::prepare(const std::string& sql) {
    int parameters = 0;
    const std::string text = PgStatement::numbered(sql, parameters);
    // The counter rises even when preparing fails and is not reset by a reconnection, so no name
    // is used twice.
    const std::string name = "qv_" + std::to_string(++statements_);
    const bool inside = inTransaction();
    // Preparing SQL the server rejects would abort an open transaction, so it gets a savepoint
    // just as a write does.
    if (inside && beforeWrite() != StoreCode::Ok) return nullptr;
    PGresult* result = PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr);
    const bool ok = succeeded(result);
    if (!ok) failWith(resultError(conn_, result));
    PQclear(result);
    if (!ok) {
        if (inside) afterFailedWrite();
        return nullptr;
    }
    return std::make_unique<PgStatement>(*this, name, parameters, writes(sql));
}

// The caller owns the result and must clear it. A reading statement takes no savepoint and leaves
// changed_ as it was.
pg_result* PgConnection::run(const std::string& name,
                             const std::vector<std::optional<std::string>>& values, bool writing,
                             StoreError& error) {
    const bool inside = inTransaction();
    if (writing && inside && beforeWrite() != StoreCode::Ok) {
        error = failure_;
        return nullptr;
    }
    std::vector<const char*> texts;
    texts.reserve(values.size());
    // The pointers refer to the strings in values, which must stay unchanged until the call
    // returns. A null pointer is sent as SQL NULL.
    for (const auto& value : values) texts.push_back(value ? value->c_str() : nullptr);
    PGresult* result = PQexecPrepared(conn_, name.c_str(), static_cast<int>(texts.size()),
                                      texts.data(), nullptr, nullptr, 0);
    if (!succeeded(result)) {
        failWith(resultError(conn_, result));
        error = failure_;
        PQclear(result);
        if (writing && inside) afterFailedWrite();
        return nullptr;
    }
    if (writing) {
        // The count is an empty text for commands that report none, which atoll reads as 0. Such a
        // command, or an UPDATE that matched no row, is therefore not announced.
        changed_ = std::atoll(PQcmdTuples(result));
        if (changed_ > 0) {
            if (inside) {
                wroteInTransaction_ = true;
                ++ownWrites_;
            } else {
                announce();
            }
        }
    }
    return result;
}

StoreCode PgConnection::exec(const std::string& sql) {
    // Asked before the SQL runs, because the SQL may itself begin or end a transaction.
    const bool inside = inTransaction();
    // A write's savepoint ends before any other statement of the transaction.
    std::string text = sql;
    if (inside && statementSavepoint_) text = "RELEASE qv_statement; " + sql;
    statementSavepoint_ = false;
    // Judged by the words of the SQL alone: unlike run(), a statement that touched no row is
    // announced as well.
    const bool writing = writes(sql);
    const StoreCode code = raw(text);
    if (code != StoreCode::Ok) return code;
    if (writing) {
        if (inside) {
            wroteInTransaction_ = true;
            ++ownWrites_;
        } else {
            announce();
        }
    }
    return StoreCode::Ok;
}

// The first timeout bounds the wait for the writer lock, the second the row and table locks taken
// afterwards. With waitMs 0 and busyWaitMs 500 the lock is given 1 ms and later statements 500 ms.
// SET LOCAL ends with the transaction, which brings back the session's own setting, and the
// advisory lock is released at the same moment.
StoreCode PgConnection::beginWrite(int waitMs, int busyWaitMs) {
    statementSavepoint_ = false;
    wroteInTransaction_ = false;
    // lock_timeout 0 would wait for ever.
    const StoreCode code =
        raw("BEGIN; SET LOCAL lock_timeout = " + std::to_string(std::max(waitMs, 1)) + "; " +
            kWriterLock + "; SET LOCAL lock_timeout = " + std::to_string(std::max(busyWaitMs, 1)));
    if (code != StoreCode::Ok) {
        const StoreError keep = failure_;
        // BEGIN may have succeeded before the lock timed out; without this the session would stay
        // in an aborted transaction.
        raw("ROLLBACK");
        failure_ = keep;
    }
    return code;
}

// Under REPEATABLE READ every query sees the snapshot taken by the first one, so a read over
// several tables is consistent. No writer lock is taken, so writers are not held up.
StoreCode PgConnection::beginRead() {
    statementSavepoint_ = false;
    wroteInTransaction_ = false;
    return raw("BEGIN ISOLATION LEVEL REPEATABLE READ");
}

StoreCode PgConnection::commit() {
    statementSavepoint_ = false;
    // The server answers COMMIT of an aborted transaction with a completed ROLLBACK, which raw()
    // would report as Ok although the writes are lost.
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        // The server has given up the transaction: committing it would only roll it back.
        failWith(pgError("25P02", "the transaction was aborted by an earlier failure"));
        const StoreError keep = failure_;
        raw("ROLLBACK");
        failure_ = keep;
        return failure_.code;
    }
    const bool wrote = wroteInTransaction_;
    wroteInTransaction_ = false;
    // The notification goes out with the commit; the sequence moves once it is committed.
    const StoreCode code = raw(wrote ? std::string("NOTIFY ") + kChangeChannel +
                                           "; COMMIT; SELECT nextval('qv_change')"
                                     : std::string("COMMIT"));
    return code;
}

// ownWrites_ is not taken back, so the signature stays changed after undone writes, which costs a
// listener no more than a needless refresh.
StoreCode PgConnection::rollback() {
    statementSavepoint_ = false;
    wroteInTransaction_ = false;
    return raw("ROLLBACK");
}

std::int64_t PgConnection::changeSignature() {
    // Asked on every tick of the monitor: prepared once per session, which spares the server
    // parsing and planning it each time. Prepared outside a transaction only, so that a store
    // without its sequence yet (being created) cannot spoil one.
    static constexpr const char* kSignature = "SELECT last_value FROM qv_change";
    // If preparing fails the plain query below is used, and the next call outside a transaction
    // tries again.
    if (!signaturePrepared_ && !inTransaction()) {
        PGresult* prepared = PQprepare(conn_, "qv_signature", kSignature, 0, nullptr);
        signaturePrepared_ = succeeded(prepared);
        PQclear(prepared);
    }
    PGresult* result = signaturePrepared_
                           ? PQexecPrepared(conn_, "qv_signature", 0, nullptr, nullptr, nullptr, 0)
                           : PQexec(conn_, kSignature);
    std::int64_t value = 0;
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
        value = std::atoll(PQgetvalue(result, 0, 0));
    PQclear(result);
    // The sequence fills the upper bits and this connection's own count the lower: sequence 3 and
    // 5 own writes give 3 * 16777216 + 5 = 50331653. It is meant to be compared for equality only.
    // If the query fails, the own count alone remains.
    return (value << 24) ^ ownWrites_;
}

std::string PgConnection::lockHost() const {
    char buffer[256] = {};
    // One byte is held back from the zeroed buffer, so a name cut short still ends in NUL.
    if (gethostname(buffer, sizeof buffer - 1) != 0) return "localhost";
    return buffer;
}

bool PgConnection::lockHolderGone(const std::string& host, std::int64_t holder) {
    (void)host;  // every station's session is the server's: any backend can be asked after
    PGresult* result = PQexec(
        conn_,
        ("SELECT count(*) FROM pg_stat_activity WHERE pid = " + std::to_string(holder)).c_str());
    // Only a successful count of 0 means gone. When the query fails the holder is taken to be
    // alive, so its lock is not broken on a guess.
    const bool gone = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1 &&
                      std::atoll(PQgetvalue(result, 0, 0)) == 0;
    PQclear(result);
    return gone;
}

}  // namespace qv
