// The table engine: every read and write of a record goes through here, as SQL generated
// from the table's descriptor. Reading in a key's order is a keyset query that starts after
// the key values (and row) of the record read last, so every step costs the same whatever
// the size of the table; OFFSET is never used.
#include "store/table_cursor.h"

#include "core/fixed_text.h"
#include "store/table_sql.h"

namespace qv {
namespace {

// A step starts in one of three ways: at the end of the order, at values given to set, or beyond
// the record read last. They are held as plain ints so that step can pack the mode into a
// statement identity and cast it back to sql::Start.
constexpr int kFromStart = static_cast<int>(sql::Start::First);
constexpr int kFromValues = static_cast<int>(sql::Start::AtValues);
constexpr int kFromRecord = static_cast<int>(sql::Start::AfterRecord);

// Statement identities besides the key-ordered reads, which use (key << 16) | ...
constexpr std::uint64_t kInsert = 0xF0000001;
// The watched flag is added as 0 or 1, so the identity after this one must stay free: 0xF0000002
// is the plain update, 0xF0000003 the one that also compares the version.
constexpr std::uint64_t kUpdate = 0xF0000002;  // + 1 when checking the watched version
constexpr std::uint64_t kDelete = 0xF0000004;  // + 1 when checking the watched version
constexpr std::uint64_t kCount = 0xF0000006;
constexpr std::uint64_t kReget = 0xF0000007;
// Sits in the same bits of an identity as the sql::Start modes of step, so it must differ from all
// of them; otherwise a lookup and an ordered read could share one cached statement.
constexpr int kGetMode = 3;

void bindValue(StoreStatement* st, int index, const FieldDescriptor& field, const KeyValue& value) {
    if (isTextKind(field.kind)) {
        std::string text = std::holds_alternative<std::string>(value)
                               ? std::string(withoutTrailingBlanks(std::get<std::string>(value)))
                               : std::to_string(std::get<std::int64_t>(value));
        st->bindText(index, text);
    } else if (const auto* n = std::get_if<std::int64_t>(&value)) {
        st->bindInteger(index, *n);
    } else {
        st->bindInteger(index, std::atoll(std::get<std::string>(value).c_str()));
    }
}

}  // namespace

template <class Build>
StoreStatement* TableCursor::prepared(std::uint64_t id, Build build) {
    CachedStatement& c = statements_[id];
    store_.restoreLostConnection();
    if (c.statement && c.generation == store_.generation()) return c.statement;
    if (c.sql.empty()) c.sql = build();
    c.statement = store_.statement(c.sql);
    c.generation = store_.generation();
    return c.statement;
}

// The record is the caller's buffer: reads fill it and writes take their values from it. The
// cursor does not free it, so it must live as long as the cursor is used for either.
TableCursor::TableCursor(Store& store, const TableDescriptor& table, void* record)
    : store_(store), table_(table), record_(record) {}

TableCursor::~TableCursor() {
    close();
}

// A table that is absent is created, and one whose structure differs is upgraded; in both cases it
// must then be opened again, and that second result decides. Other failures are returned
// unchanged. Calling it on an open cursor does nothing.
StoreCode TableCursor::open() {
    if (open_) return StoreCode::Ok;
    StoreCode code = store_.openTable(table_);
    if (code == StoreCode::FileNotFound) {
        code = store_.createTable(table_);
        if (code == StoreCode::Ok) code = store_.openTable(table_);
    } else if (code == StoreCode::StructureDiffers) {
        code = store_.upgradeTable(table_);
        if (code == StoreCode::Ok) code = store_.openTable(table_);
    }
    open_ = code == StoreCode::Ok;
    return code;
}

// Opens without creating or upgrading, so an absent or differing table comes back as the store's
// code.
StoreCode TableCursor::openExisting() {
    if (open_) return StoreCode::Ok;
    StoreCode code = store_.openTable(table_);
    open_ = code == StoreCode::Ok;
    return code;
}

void TableCursor::close() {
    lists_.clear();
    if (open_ && store_.isOpen()) store_.closeTable(table_);
    open_ = false;
    clearCurrent();
    orderKey_ = -1;
    positioned_ = false;
}

// Row 0 stands for "no current record". The place in the key order is left alone, so reading can
// go on after a removal.
void TableCursor::clearCurrent() {
    row_ = 0;
    version_ = 0;
    watched_ = false;
}

StoreCode TableCursor::requireOpen() {
    if (!open_ || !store_.isOpen()) return store_.fail(StoreCode::NotOpen);
    return StoreCode::Ok;
}

// Must pass before table_.keys is indexed. An unknown key gives the same code as running out of
// records, told apart by the text "Unknown Key".
StoreCode TableCursor::requireKey(int key) {
    if (StoreCode code = requireOpen(); code != StoreCode::Ok) return code;
    if (key < 0 || static_cast<std::size_t>(key) >= table_.keys.size())
        return store_.fail(StoreCode::NoRecord, "Unknown Key");
    return StoreCode::Ok;
}

StoreCode TableCursor::requireCurrent() {
    if (StoreCode code = requireOpen(); code != StoreCode::Ok) return code;
    if (row_ == 0) return store_.fail(StoreCode::NoRecord);
    return StoreCode::Ok;
}

void TableCursor::readRow(StoreStatement* st) {
    row_ = st->integerAt(0);
    version_ = st->integerAt(1);
    int column = 2;
    for (const auto& f : table_.fields) {
        if (isTextKind(f.kind)) {
            FieldAccess::setText(record_, f, std::string(st->textAt(column)));
        } else {
            FieldAccess::setNumber(record_, f, st->integerAt(column));
        }
        ++column;
    }
    for (const auto& m : table_.memos)
        FieldAccess::setMemo(record_, m, std::string(st->textAt(column++)));
    watched_ = watchArmed_;
    watchArmed_ = false;
}

// Takes the key values from the record buffer, so it must follow readRow before the caller can
// edit a field. The row is kept as well because key values may repeat: with rows 4, 7 and 9 under
// one date, the values alone could not tell which was read last.
void TableCursor::rememberPlace(int key) {
    orderKey_ = key;
    lastValues_.clear();
    for (int component : table_.keys[key].components)
        lastValues_.push_back(FieldAccess::value(record_, table_.fields[component]));
    lastRow_ = row_;
    positioned_ = true;
    startValues_.clear();
}

int TableCursor::bindKeyValues(StoreStatement* st, int index, int key, const KeyValues& values) {
    const auto& k = table_.keys[key];
    for (std::size_t i = 0; i < values.size() && i < k.components.size(); ++i)
        bindValue(st, index++, table_.fields[k.components[i]], values[i]);
    return index;
}

int TableCursor::bindRecord(StoreStatement* st) {
    fitRecord(table_, record_);
    int index = 1;
    // The buffer stays as it is until the statement has run.
    for (const auto& f : table_.fields) {
        if (isTextKind(f.kind)) {
            st->bindTextInPlace(index++, FieldAccess::text(record_, f));
        } else {
            st->bindInteger(index++, FieldAccess::number(record_, f));
        }
    }
    for (const auto& m : table_.memos) st->bindTextInPlace(index++, FieldAccess::memo(record_, m));
    return index;
}

StoreCode TableCursor::get(int key, const KeyValues& values) {
    if (StoreCode code = requireKey(key); code != StoreCode::Ok) return code;
    std::size_t n = std::min(values.size(), table_.keys[key].components.size());
    std::uint64_t id = (static_cast<std::uint64_t>(key) << 16) | (kGetMode << 8) | n;
    StoreStatement* st =
        prepared(id, [&] { return sql::lookup(table_, key, n, store_.backend()); });
    if (!st) return store_.lastError().code;
    bindKeyValues(st, 1, key, values);
    const StoreStatement::Step rc = st->step();
    if (rc == StoreStatement::Step::Row) {
        readRow(st);
        st->reset();
        rememberPlace(key);
        store_.succeed();
        return StoreCode::Ok;
    }
    st->reset();
    if (rc == StoreStatement::Step::Done) return store_.fail(StoreCode::NotFound);
    return store_.failStatement(*st);
}

// Uses all components of the key, taken from what the record buffer holds now.
StoreCode TableCursor::getByBuffer(int key) {
    if (StoreCode code = requireKey(key); code != StoreCode::Ok) return code;
    KeyValues values;
    for (int component : table_.keys[key].components)
        values.push_back(FieldAccess::value(record_, table_.fields[component]));
    return get(key, values);
}

// Reads nothing: the following next or previous starts from an end of this key's order. The
// current record stays current.
StoreCode TableCursor::set(int key) {
    if (StoreCode code = requireKey(key); code != StoreCode::Ok) return code;
    orderKey_ = key;
    positioned_ = false;
    startValues_.clear();
    return StoreCode::Ok;
}

StoreCode TableCursor::set(int key, const KeyValues& values) {
    if (StoreCode code = requireKey(key); code != StoreCode::Ok) return code;
    orderKey_ = key;
    positioned_ = false;
    startValues_ = values;
    // Trimmed here because the number of values goes into step's identity and must match the
    // parameters bound. An empty list behaves like set without values.
    if (startValues_.size() > table_.keys[key].components.size())
        startValues_.resize(table_.keys[key].components.size());
    return StoreCode::Ok;
}

StoreCode TableCursor::step(bool forward) {
    if (StoreCode code = requireOpen(); code != StoreCode::Ok) return code;
    if (orderKey_ < 0) return store_.fail(StoreCode::NoRecord);
    int mode = positioned_ ? kFromRecord : (startValues_.empty() ? kFromStart : kFromValues);
    std::size_t count =
        mode == kFromRecord ? lastValues_.size() : (mode == kFromValues ? startValues_.size() : 0);
    std::uint64_t id = (static_cast<std::uint64_t>(orderKey_) << 16) |
                       (static_cast<std::uint64_t>(forward) << 12) |
                       (static_cast<std::uint64_t>(mode) << 8) | count;
    StoreStatement* st = prepared(id, [&] {
        return sql::readInOrder(table_, orderKey_, forward, static_cast<sql::Start>(mode), count,
                                store_.backend());
    });
    if (!st) return store_.lastError().code;
    if (mode == kFromRecord) {
        int index = bindKeyValues(st, 1, orderKey_, lastValues_);
        st->bindInteger(index, lastRow_);
    } else if (mode == kFromValues) {
        bindKeyValues(st, 1, orderKey_, startValues_);
    }
    const StoreStatement::Step rc = st->step();
    if (rc == StoreStatement::Step::Row) {
        readRow(st);
        st->reset();
        rememberPlace(orderKey_);
        store_.succeed();
        return StoreCode::Ok;
    }
    st->reset();
    if (rc == StoreStatement::Step::Done) return store_.fail(StoreCode::NoRecord);
    return store_.failStatement(*st);
}

StoreCode TableCursor::next() {
    return step(true);
}

StoreCode TableCursor::previous() {
    return step(false);
}

StoreCode TableCursor::listValues() {
    if (table_.listedFields.empty() || store_.kind() != StoreFileKind::Main) return StoreCode::Ok;
    for (std::size_t i = 0; i < table_.listedFields.size(); ++i) {
        const TableDescriptor::ListedField& listed = table_.listedFields[i];
        const std::string value(withoutTrailingBlanks(
            FieldAccess::text(record_, table_.fields[static_cast<std::size_t>(listed.field)])));
        if (value.empty()) continue;
        const TableDescriptor& list = listed.list();
        if (lists_.size() <= i) {
            ListCursor made{list.newRecord(), nullptr};
            made.cursor = std::make_unique<TableCursor>(store_, list, made.buffer.get());
            lists_.push_back(std::move(made));
        }
        TableCursor& cursor = *lists_[i].cursor;
        if (StoreCode code = cursor.open(); code != StoreCode::Ok) return code;
        const StoreCode found = cursor.get(0, {value});
        if (found == StoreCode::Ok) continue;
        if (found != StoreCode::NotFound) return found;
        list.copyRecord(lists_[i].buffer.get(), list.newRecord().get());
        FieldAccess::setText(lists_[i].buffer.get(), list.fields.front(), value);
        if (StoreCode code = cursor.add(); code != StoreCode::Ok) return code;
    }
    return StoreCode::Ok;
}

StoreCode TableCursor::add() {
    if (StoreCode code = requireOpen(); code != StoreCode::Ok) return code;
    // The list first: a record is never stored under a value its list lacks.
    if (StoreCode code = listValues(); code != StoreCode::Ok) return code;
    StoreStatement* st =
        prepared(kInsert, [&] { return sql::insertRow(table_, store_.backend()); });
    if (!st) return store_.lastError().code;
    bindRecord(st);
    const StoreStatement::Step rc = st->step();
    // An insert that returns the new row's identity gives it as its one row.
    const std::int64_t returned = rc == StoreStatement::Step::Row ? st->integerAt(0) : 0;
    st->reset();
    st->clearBindings();
    if (rc == StoreStatement::Step::Failed) return store_.failStatement(*st);
    row_ = rc == StoreStatement::Step::Row ? returned : store_.lastInsertedRow();
    version_ = 1;
    watched_ = false;
    store_.succeed();
    return StoreCode::Ok;
}

StoreCode TableCursor::finishWrite(StoreStatement* st, bool removing) {
    const StoreStatement::Step rc = st->step();
    st->reset();
    st->clearBindings();
    if (rc != StoreStatement::Step::Done) return store_.failStatement(*st);
    if (store_.changedRows() == 0) {
        // The row was changed (its version moved on) or deleted since it was read.
        return store_.fail(watched_ ? StoreCode::ChangedByAnotherStation : StoreCode::NoRecord);
    }
    if (removing) {
        clearCurrent();
    } else {
        ++version_;
    }
    store_.succeed();
    return StoreCode::Ok;
}

StoreCode TableCursor::put() {
    if (StoreCode code = requireCurrent(); code != StoreCode::Ok) return code;
    StoreStatement* st = prepared(
        kUpdate + watched_, [&] { return sql::updateRow(table_, watched_, store_.backend()); });
    if (!st) return store_.lastError().code;
    int index = bindRecord(st);
    st->bindInteger(index++, row_);
    if (watched_) st->bindInteger(index, version_);
    return finishWrite(st, false);
}

StoreCode TableCursor::remove() {
    if (StoreCode code = requireCurrent(); code != StoreCode::Ok) return code;
    StoreStatement* st = prepared(
        kDelete + watched_, [&] { return sql::deleteRow(table_, watched_, store_.backend()); });
    if (!st) return store_.lastError().code;
    st->bindInteger(1, row_);
    if (watched_) st->bindInteger(2, version_);
    return finishWrite(st, true);
}

std::int64_t TableCursor::count() {
    if (requireOpen() != StoreCode::Ok) return 0;
    StoreStatement* st =
        prepared(kCount, [&] { return "SELECT count(*) FROM " + sql::tableName(table_); });
    if (!st) return 0;
    std::int64_t n = st->step() == StoreStatement::Step::Row ? st->integerAt(0) : 0;
    st->reset();
    return n;
}

StoreCode TableCursor::reget(const RecordPosition& position) {
    if (StoreCode code = requireOpen(); code != StoreCode::Ok) return code;
    StoreStatement* st = prepared(kReget, [&] {
        return "SELECT " + sql::selectColumns(table_, store_.backend()) + " FROM " +
               sql::tableName(table_) + " WHERE " + sql::rowColumn(store_.backend()) + " = ?";
    });
    if (!st) return store_.lastError().code;
    st->bindInteger(1, position.row);
    const StoreStatement::Step rc = st->step();
    if (rc == StoreStatement::Step::Row) readRow(st);
    st->reset();
    if (rc == StoreStatement::Step::Row) {
        if (orderKey_ >= 0) rememberPlace(orderKey_);
        store_.succeed();
        return StoreCode::Ok;
    }
    if (rc == StoreStatement::Step::Done) return store_.fail(StoreCode::NoRecord);
    return store_.failStatement(*st);
}

int TableCursor::duplicateKey() {
    if (requireOpen() != StoreCode::Ok) return -1;
    fitRecord(table_, record_);
    for (std::size_t key = 0; key < table_.keys.size(); ++key) {
        const auto& k = table_.keys[key];
        if (!k.unique) continue;
        KeyValues values;
        bool held = false;
        for (int component : k.components) {
            values.push_back(FieldAccess::value(record_, table_.fields[component]));
            const auto& v = values.back();
            held =
                held || (std::holds_alternative<std::string>(v) ? !std::get<std::string>(v).empty()
                                                                : std::get<std::int64_t>(v) != 0);
        }
        if (!held) continue;
        std::string text =
            "SELECT 1 FROM " + sql::tableName(table_) + " WHERE " + sql::keyHolds(table_, k);
        for (std::size_t i = 0; i < k.components.size(); ++i)
            text += " AND " + sql::keyCompared(table_, k, static_cast<int>(i), store_.backend()) +
                    " = " + sql::keyMark(table_, k, static_cast<int>(i), store_.backend());
        text += " AND " + sql::rowColumn(store_.backend()) + " <> ? LIMIT 1";
        StoreStatement* st = store_.statement(text);
        if (!st) return -1;
        int index = bindKeyValues(st, 1, static_cast<int>(key), values);
        st->bindInteger(index, row_);
        bool duplicate = st->step() == StoreStatement::Step::Row;
        st->reset();
        if (duplicate) return static_cast<int>(key);
    }
    return -1;
}

// The current record is dropped before the store empties the table, even if that then fails, so
// put and remove need a new read or add first.
StoreCode TableCursor::emptyTable() {
    if (StoreCode code = requireOpen(); code != StoreCode::Ok) return code;
    clearCurrent();
    return store_.emptyTable(table_);
}

StoreCode TableCursor::lock() {
    if (StoreCode code = requireOpen(); code != StoreCode::Ok) return code;
    return store_.lockTable(table_);
}

StoreCode TableCursor::unlock() {
    if (StoreCode code = requireOpen(); code != StoreCode::Ok) return code;
    return store_.unlockTable(table_);
}

StoreCode TableCursor::rebuildKeys() {
    return store_.rebuildKeys(table_);
}

}  // namespace qv
