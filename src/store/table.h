// A typed table handle: Table<ScheduleRecord> owns a ScheduleRecord buffer and a cursor over
// the Schedule table (or over a synchronisation copy when given its descriptor).
//
//   Table<ScheduleRecord> tasks(store);
//   if (tasks.open() != StoreCode::Ok) ...
//   tasks.set(ScheduleKey::KeyDateEnabled);
//   while (tasks.next() == StoreCode::Ok) use(tasks.record());
#pragma once

#include "store/table_catalog.h"
#include "store/table_cursor.h"

namespace qv {

template <class R>
class Table {
  public:
    using Record = R;
    using Key = typename RecordTraits<R>::Key;

    explicit Table(Store& store) : Table(store, RecordTraits<R>::descriptor()) {}
    Table(Store& store, const TableDescriptor& table) : cursor_(store, table, &record_) {}
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    StoreCode open() { return cursor_.open(); }
    void close() { cursor_.close(); }
    bool isOpen() const { return cursor_.isOpen(); }

    // The record buffer: what reads fill and writes take.
    R& record() { return record_; }
    const R& record() const { return record_; }
    void clearRecord() { record_ = R{}; }

    StoreCode get(Key key, const KeyValues& values) { return cursor_.get(index(key), values); }
    StoreCode getByBuffer(Key key) { return cursor_.getByBuffer(index(key)); }
    StoreCode set(Key key) { return cursor_.set(index(key)); }
    StoreCode set(Key key, const KeyValues& values) { return cursor_.set(index(key), values); }
    StoreCode next() { return cursor_.next(); }
    StoreCode previous() { return cursor_.previous(); }

    StoreCode add() { return cursor_.add(); }
    StoreCode add(const R& record) {
        record_ = record;
        return cursor_.add();
    }
    StoreCode put() { return cursor_.put(); }
    StoreCode remove() { return cursor_.remove(); }
    std::int64_t count() { return cursor_.count(); }

    RecordPosition position() const { return cursor_.position(); }
    StoreCode reget(const RecordPosition& position) { return cursor_.reget(position); }
    void watch() { cursor_.watch(); }
    bool watching() const { return cursor_.watching(); }

    // The unique key the buffer would duplicate, or -1.
    int duplicateKey() { return cursor_.duplicateKey(); }
    StoreCode emptyTable() { return cursor_.emptyTable(); }
    StoreCode lock() { return cursor_.lock(); }
    StoreCode unlock() { return cursor_.unlock(); }
    StoreCode rebuildKeys() { return cursor_.rebuildKeys(); }

    Store& store() const { return cursor_.store(); }
    const TableDescriptor& descriptor() const { return cursor_.descriptor(); }
    TableCursor& cursor() { return cursor_; }
    const StoreError& lastError() const { return cursor_.lastError(); }

  private:
    static int index(Key key) { return static_cast<int>(key); }

    R record_{};
    TableCursor cursor_;
};

}  // namespace qv
