// Copies between stores: through an attached database, or record by record.
#include "store/attached_copy.h"

#include <map>
#include <memory>

#include "store/table_cursor.h"
#include "store/table_sql.h"

namespace qv {
namespace {

// The name the attached file goes by on the copying connection.
constexpr const char* kSource = "\"qv_source\"";

// The prefix is needed because both databases may have a table of this name, and SQLite would
// resolve the bare name to the one in main.
std::string sourceTable(const TableDescriptor& table) {
    return std::string(kSource) + "." + sql::tableName(table);
}

// Lists fields first, then memos. The memo part puts a comma before each name, so the table needs
// at least one field. In copy() the lists of both tables are paired by position, so their
// descriptors must give the columns in the same order.
std::string columnList(const TableDescriptor& table) {
    std::string out;
    for (const auto& f : table.fields) out += (out.empty() ? "" : ", ") + sql::quote(f.column);
    for (const auto& m : table.memos) out += ", " + sql::quote(m.column);
    return out;
}

// The backend is fixed because this text is used only when both stores are SQLite.
std::string orderBy(const TableDescriptor& table, const KeyDescriptor& key) {
    return " ORDER BY " + sql::keyOrder(table, key, true, StoreBackend::Sqlite);
}

// The component is an index into the table's fields. Ranges are expressed on this column, so the
// key must have at least one component and its first must be a number.
std::string firstComponent(const TableDescriptor& table, const KeyDescriptor& key) {
    return sql::quote(table.fields[static_cast<std::size_t>(key.components.front())].column);
}

}  // namespace

// Chooses the route for the calls that follow. Two SQLite stores are joined on one connection and
// copied by SQL; with another backend on either side, `from` is remembered and read through
// cursors. It is kept as a pointer, so it must stay alive and open while copying.
StoreCode AttachedCopy::attach(Store& from) {
    if (from.backend() == StoreBackend::Sqlite && into_.backend() == StoreBackend::Sqlite)
        return attach(from.path());
    if (!into_.isOpen()) return into_.fail(StoreCode::NotOpen);
    byRecord_ = &from;
    into_.succeed();
    return StoreCode::Ok;
}

StoreCode AttachedCopy::attach(const std::string& path) {
    // Clears a source left by an earlier attach; otherwise the later calls would still go record
    // by record.
    byRecord_ = nullptr;
    StoreStatement* st = into_.statement(std::string("ATTACH ? AS ") + kSource);
    if (!st) return into_.lastError().code;
    // Bound as a parameter, so quotes in the path need no escaping.
    st->bindText(1, path);
    const StoreStatement::Step rc = st->step();
    st->reset();
    st->clearBindings();
    if (rc != StoreStatement::Step::Done) return into_.failStatement(*st);
    into_.succeed();
    return StoreCode::Ok;
}

// Finds the upper end of the next batch, to be used as `upTo` in copyRange. With first components
// 101, 101, 105, 105, a call with after = 100 and count = 3 takes 101, 101, 105 and gives 105. The
// range up to 105 then holds four records: a batch may exceed `count`, but records sharing a first
// component are not split. NotFound means nothing lies beyond `after`.
StoreCode AttachedCopy::lastOfNext(const TableDescriptor& from, int key, std::int64_t after,
                                   std::int64_t count, std::int64_t& last) {
    if (byRecord_) return lastOfNextByRecord(from, key, after, count, last);
    const KeyDescriptor& k = from.keys[static_cast<std::size_t>(key)];
    const std::string first = firstComponent(from, k);
    StoreStatement* st =
        into_.statement("SELECT max(" + first + "), count(*) FROM (SELECT " + first + " FROM " +
                        sourceTable(from) + " WHERE " + sql::keyHolds(from, k) + " AND " + first +
                        " > ?" + orderBy(from, k) + " LIMIT ?)");
    if (!st) return into_.lastError().code;
    st->bindInteger(1, after);
    st->bindInteger(2, count);
    const StoreStatement::Step rc = st->step();
    // The values are read before reset(), which ends the row they belong to.
    const bool found = rc == StoreStatement::Step::Row && st->integerAt(1) > 0;
    if (found) last = st->integerAt(0);
    st->reset();
    if (rc != StoreStatement::Step::Row) return into_.failStatement(*st);
    if (!found) return into_.fail(StoreCode::NotFound);
    into_.succeed();
    return StoreCode::Ok;
}

StoreCode AttachedCopy::copyRange(const TableDescriptor& from, int key, const TableDescriptor& to,
                                  std::int64_t after, std::int64_t upTo,
                                  const TableDescriptor* parent, std::int64_t& copied) {
    return copy(from, key, to, true, after, upTo, parent, copied);
}

StoreCode AttachedCopy::copyAll(const TableDescriptor& from, int key, const TableDescriptor& to,
                                std::int64_t& copied) {
    return copy(from, key, to, false, 0, 0, nullptr, copied);
}

// Common body of copyRange and copyAll. On the SQL route a single INSERT ... SELECT does the work,
// in key order. The range excludes `after` and includes `upTo`, so one call's upper end serves as
// the next call's `after` with no overlap.
StoreCode AttachedCopy::copy(const TableDescriptor& from, int key, const TableDescriptor& to,
                             bool ranged, std::int64_t after, std::int64_t upTo,
                             const TableDescriptor* parent, std::int64_t& copied) {
    copied = 0;
    if (byRecord_) return copyByRecord(from, key, to, ranged, after, upTo, parent, copied);
    const KeyDescriptor& k = from.keys[static_cast<std::size_t>(key)];
    const std::string first = firstComponent(from, k);
    std::string text = "INSERT INTO main." + sql::tableName(to) + " (" + columnList(to) +
                       ") SELECT " + columnList(from) + " FROM " + sourceTable(from) + " WHERE " +
                       sql::keyHolds(from, k);
    if (ranged) text += " AND " + first + " > ?1 AND " + first + " <= ?2";
    // Leaves out records whose first component names no parent in the source. The numbered
    // parameters ?1 and ?2 are reused for the parent, so the two bindings below serve both
    // conditions; a parent therefore needs a ranged copy.
    if (parent) {
        const std::string identity =
            sql::quote(parent->fields[static_cast<std::size_t>(parent->identityField)].column);
        text += " AND " + first + " IN (SELECT " + identity + " FROM " + sourceTable(*parent) +
                " WHERE " + identity + " > ?1 AND " + identity + " <= ?2)";
    }
    StoreStatement* st = into_.statement(text + orderBy(from, k));
    if (!st) return into_.lastError().code;
    if (ranged) {
        st->bindInteger(1, after);
        st->bindInteger(2, upTo);
    }
    const StoreStatement::Step rc = st->step();
    st->reset();
    if (rc != StoreStatement::Step::Done) return into_.failStatement(*st);
    copied = into_.changedRows();
    into_.succeed();
    return StoreCode::Ok;
}

namespace {

// A cursor over the source's table in the order of `key`, from the first record whose first
// component (a number) is greater than `after`.
struct SourceReader {
    SourceReader(Store& store, const TableDescriptor& table, int key)
        : table(table), key(key), record(table.newRecord()), cursor(store, table, record.get()) {}

    StoreCode start(bool ranged, std::int64_t after) {
        if (StoreCode code = cursor.openExisting(); code != StoreCode::Ok) return code;
        StoreCode code = ranged ? cursor.set(key, {KeyValue(after)}) : cursor.set(key);
        return code;
    }
    // The next record past `after`; NoRecord at the end.
    StoreCode next(bool ranged, std::int64_t after) {
        // Passes over records that still have `after` itself as their first component: with after
        // = 100, the keys 100, 100, 103 yield 103 first.
        for (;;) {
            if (StoreCode code = cursor.next(); code != StoreCode::Ok) return code;
            if (!ranged || firstValue() > after) return StoreCode::Ok;
        }
    }
    std::int64_t firstValue() const {
        const auto& k = table.keys[static_cast<std::size_t>(key)];
        return FieldAccess::number(record.get(),
                                   table.fields[static_cast<std::size_t>(k.components.front())]);
    }

    const TableDescriptor& table;
    int key;
    // Must stay ahead of `cursor`, which is built on this buffer: members are initialised in the
    // order they are declared and destroyed in reverse.
    std::shared_ptr<void> record;
    TableCursor cursor;
};

}  // namespace

// The counterpart of the SQL in lastOfNext. It walks up to `count` records and keeps the first
// component of the latest one, so a source that ends early still gives a batch; only reading none
// is NotFound.
StoreCode AttachedCopy::lastOfNextByRecord(const TableDescriptor& from, int key, std::int64_t after,
                                           std::int64_t count, std::int64_t& last) {
    SourceReader source(*byRecord_, from, key);
    StoreCode code = source.start(true, after);
    std::int64_t read = 0;
    while (code == StoreCode::Ok && read < count) {
        code = source.next(true, after);
        if (code == StoreCode::Ok) {
            last = source.firstValue();
            ++read;
        }
    }
    if (code != StoreCode::Ok && code != StoreCode::NoRecord) {
        // The error arose in the source store, but callers look at into_, so code and text are
        // carried over.
        into_.fail(code, byRecord_->lastError().text);
        return code;
    }
    if (read == 0) return into_.fail(StoreCode::NotFound);
    into_.succeed();
    return StoreCode::Ok;
}

// Does by cursor what copy() does in one statement, so records are added one at a time. If an add
// or a read fails midway, `copied` holds the number added until then.
StoreCode AttachedCopy::copyByRecord(const TableDescriptor& from, int key,
                                     const TableDescriptor& to, bool ranged, std::int64_t after,
                                     std::int64_t upTo, const TableDescriptor* parent,
                                     std::int64_t& copied) {
    SourceReader source(*byRecord_, from, key);
    std::unique_ptr<SourceReader> parents;
    if (parent) parents = std::make_unique<SourceReader>(*byRecord_, *parent, parent->identityKey);
    std::shared_ptr<void> target = to.newRecord();
    TableCursor into(into_, to, target.get());
    StoreCode code = source.start(ranged, after);
    if (code == StoreCode::Ok && parents) code = parents->cursor.openExisting();
    if (code != StoreCode::Ok) {
        into_.fail(code, byRecord_->lastError().text);
        return code;
    }
    if ((code = into.openExisting()) != StoreCode::Ok) return code;
    // The fields and memos of `to` by column, taken from the same columns of `from`.
    std::map<std::string, const FieldDescriptor*> fields;
    std::map<std::string, const MemoDescriptor*> memos;
    for (const auto& f : from.fields) fields[f.column] = &f;
    for (const auto& m : from.memos) memos[m.column] = &m;
    for (;;) {
        code = source.next(ranged, after);
        if (code == StoreCode::NoRecord) break;
        if (code != StoreCode::Ok) return into_.fail(code, byRecord_->lastError().text);
        const std::int64_t first = source.firstValue();
        // Records arrive in key order, so the first one past `upTo` ends the range.
        if (ranged && first > upTo) break;
        if (parents) {
            const StoreCode found = parents->cursor.get(parent->identityKey, {KeyValue(first)});
            // A record without its parent is skipped and not counted, like the IN condition of the
            // SQL route.
            if (found == StoreCode::NotFound) continue;
            if (found != StoreCode::Ok) return into_.fail(found, byRecord_->lastError().text);
        }
        // Starts each record from a fresh one, so nothing left in the buffer by the previous pass
        // reaches a column that `from` lacks.
        to.copyRecord(target.get(), to.newRecord().get());
        for (const auto& f : to.fields) {
            auto found = fields.find(f.column);
            if (found == fields.end()) continue;
            // The kind is taken from the target's field, while the value is read through the
            // source's own descriptor, which knows where it lies in that record.
            if (isTextKind(f.kind)) {
                FieldAccess::setText(target.get(), f,
                                     FieldAccess::text(source.record.get(), *found->second));
            } else {
                FieldAccess::setNumber(target.get(), f,
                                       FieldAccess::number(source.record.get(), *found->second));
            }
        }
        for (const auto& m : to.memos) {
            auto found = memos.find(m.column);
            if (found != memos.end())
                FieldAccess::setMemo(target.get(), m,
                                     FieldAccess::memo(source.record.get(), *found->second));
        }
        if ((code = into.add()) != StoreCode::Ok) return code;
        ++copied;
    }
    into_.succeed();
    return StoreCode::Ok;
}

}  // namespace qv
