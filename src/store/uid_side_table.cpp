/*
 * Keeps pairings of a uid and kind with a record number and a text in one SQL table of the store.
 * The lookups and remember() do not create that table, so prepare() or replaceAll() has to have
 * run on the store before them. Statements come from the store, are bound, stepped and then reset
 * for their next use. Methods that return a StoreCode leave the outcome in the store as well,
 * through succeed() or failStatement(), while the lookups answer only with a value or nothing.
 */
#include "store/uid_side_table.h"

#include "store/table_sql.h"

namespace qv {
namespace {

constexpr const char* kMarkKind = "mark";

}  // namespace

StoreCode UidSideTable::create() {
    // The primary key spans uid and kind, so one uid may stand under two kinds but only once under
    // each. IF NOT EXISTS lets this run before every write.
    return store_.exec(
        "CREATE TABLE IF NOT EXISTS qv_ical_uid (uid TEXT NOT NULL, kind TEXT NOT NULL, "
        "record INTEGER NOT NULL, text TEXT NOT NULL DEFAULT '', PRIMARY KEY (uid, kind))");
}

bool UidSideTable::exists() {
    if (!store_.isOpen()) return false;
    std::string found;
    return store_.queryText(sql::tableExistsQuery(store_.backend()), {"qv_ical_uid"}, found) ==
           StoreCode::Ok;
}

StoreCode UidSideTable::readAll(std::vector<Row>& rows) {
    rows.clear();
    // A store without the table counts as one with no rows, not as a failure.
    if (!exists()) return StoreCode::Ok;
    StoreStatement* st =
        store_.statement("SELECT uid, kind, record, text FROM qv_ical_uid ORDER BY kind, uid");
    if (!st) return store_.lastError().code;
    StoreStatement::Step step;
    while ((step = st->step()) == StoreStatement::Step::Row) {
        rows.push_back({std::string(st->textAt(0)), std::string(st->textAt(1)), st->integerAt(2),
                        std::string(st->textAt(3))});
    }
    st->reset();
    // The loop ends on anything but a row, so only Done proves that the table was read to its end.
    // After a failure `rows` keeps what was read so far.
    if (step != StoreStatement::Step::Done) return store_.failStatement(*st);
    store_.succeed();
    return StoreCode::Ok;
}

StoreCode UidSideTable::replaceAll(const std::vector<Row>& rows) {
    // The table must exist before the DELETE, which would fail without it. Emptying and refilling
    // are separate statements, so the caller's transaction is what brings the old rows back when
    // an insert fails.
    if (StoreCode code = create(); code != StoreCode::Ok) return code;
    if (StoreCode code = store_.exec("DELETE FROM qv_ical_uid"); code != StoreCode::Ok) return code;
    for (const Row& row : rows) {
        StoreStatement* st = store_.statement(
            "INSERT INTO qv_ical_uid (uid, kind, record, text) VALUES (?, ?, ?, ?)");
        if (!st) return store_.lastError().code;
        st->bindText(1, row.uid);
        st->bindText(2, row.kind);
        st->bindInteger(3, row.record);
        st->bindText(4, row.text);
        const StoreStatement::Step done = st->step();
        // The result is held in `done` so that the statement is reset on failure too. Two rows
        // with the same uid and kind break the primary key and end the call here.
        st->reset();
        st->clearBindings();
        if (done != StoreStatement::Step::Done) return store_.failStatement(*st);
    }
    store_.succeed();
    return StoreCode::Ok;
}

StoreCode UidSideTable::prepare(const std::string& newMark, std::string& mark) {
    if (StoreCode code = create(); code != StoreCode::Ok) return code;
    // Inserts only while no row of the mark kind exists, whatever its uid. Called with "A" and
    // later with "B", the table keeps "A", and the query below hands back "A" both times; that is
    // why the mark is read again and not taken from `newMark`.
    StoreStatement* add = store_.statement(
        "INSERT INTO qv_ical_uid (uid, kind, record) SELECT ?, ?, 0 WHERE NOT EXISTS "
        "(SELECT 1 FROM qv_ical_uid WHERE kind = ?)");
    if (!add) return store_.lastError().code;
    add->bindText(1, newMark);
    add->bindText(2, kMarkKind);
    add->bindText(3, kMarkKind);
    const StoreStatement::Step added = add->step();
    add->reset();
    add->clearBindings();
    if (added != StoreStatement::Step::Done) return store_.failStatement(*add);
    StoreStatement* read = store_.statement("SELECT uid FROM qv_ical_uid WHERE kind = ?");
    if (!read) return store_.lastError().code;
    read->bindText(1, kMarkKind);
    if (read->step() == StoreStatement::Step::Row) mark = std::string(read->textAt(0));
    read->reset();
    store_.succeed();
    return StoreCode::Ok;
}

std::optional<UidSideTable::Entry> UidSideTable::find(const std::string& uid,
                                                      const std::string& kind) {
    StoreStatement* st =
        store_.statement("SELECT record, text FROM qv_ical_uid WHERE uid = ? AND kind = ?");
    if (!st) return std::nullopt;
    st->bindText(1, uid);
    st->bindText(2, kind);
    std::optional<Entry> found;
    if (st->step() == StoreStatement::Step::Row)
        found = Entry{st->integerAt(0), std::string(st->textAt(1))};
    st->reset();
    return found;
}

// The key does not cover kind and record, so several uids may belong to one record; the first row
// the query yields is taken.
std::string UidSideTable::uidOf(const std::string& kind, std::int64_t record) {
    StoreStatement* st =
        store_.statement("SELECT uid FROM qv_ical_uid WHERE kind = ? AND record = ?");
    if (!st) return {};
    st->bindText(1, kind);
    st->bindInteger(2, record);
    std::string uid;
    if (st->step() == StoreStatement::Step::Row) uid = std::string(st->textAt(0));
    st->reset();
    return uid;
}

StoreCode UidSideTable::remember(const std::string& uid, const std::string& kind,
                                 std::int64_t record, const std::string& text) {
    // Pairing uid "x" of one kind with record 5 and later with 9 leaves a single row holding 9 and
    // the later text.
    StoreStatement* st = store_.statement(
        "INSERT INTO qv_ical_uid (uid, kind, record, text) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (uid, kind) DO UPDATE SET record = excluded.record, text = excluded.text");
    if (!st) return store_.lastError().code;
    st->bindText(1, uid);
    st->bindText(2, kind);
    st->bindInteger(3, record);
    st->bindText(4, text);
    const StoreStatement::Step done = st->step();
    st->reset();
    st->clearBindings();
    if (done != StoreStatement::Step::Done) return store_.failStatement(*st);
    store_.succeed();
    return StoreCode::Ok;
}

}  // namespace qv
