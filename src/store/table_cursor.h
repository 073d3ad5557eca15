// A handle on one table of an open store, working on a record buffer through the table's
// descriptor: look-ups, reading in a key's order, adding, changing and deleting the current
// record, watching it for changes by other stations. Table<R> wraps it for a record type.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "store/store.h"
#include "store/store_status.h"
#include "store/table_descriptor.h"

namespace qv {

// Where a record lives; re-read it with TableCursor::reget.
struct RecordPosition {
    std::int64_t row = 0;
    explicit operator bool() const { return row != 0; }
    bool operator==(const RecordPosition&) const = default;
};

class TableCursor {
  public:
    // `record` points to the buffer (a struct of the table's record type) that reads fill
    // and writes take from; it and the store must outlive the cursor. A cursor belongs to the
    // thread of its store.
    TableCursor(Store& store, const TableDescriptor& table, void* record);
    ~TableCursor();
    TableCursor(const TableCursor&) = delete;
    TableCursor& operator=(const TableCursor&) = delete;

    // Opens the table quietly: created when missing, converted when stored with an older
    // structure. Other failures are returned (see Store::openTable). Opening twice is Ok.
    StoreCode open();
    // Opens without creating or converting; what the open-table algorithm builds on.
    StoreCode openExisting();
    void close();
    bool isOpen() const { return open_; }
    Store& store() const { return store_; }
    const TableDescriptor& descriptor() const { return table_; }
    void* buffer() const { return record_; }

    // Reads the record whose key components equal `values` (a prefix of them is allowed; the
    // first such record in key order is read). NotFound when there is none.
    StoreCode get(int key, const KeyValues& values);
    // The same, taking the key values from the buffer.
    StoreCode getByBuffer(int key);
    // Positions before the first record in the key's order. next() then reads the first
    // record, previous() the last.
    StoreCode set(int key);
    // Positions at the key values (a prefix allowed): next() reads the first record at or
    // after them, previous() the last record at or before them.
    StoreCode set(int key, const KeyValues& values);
    // Reads on in the current order; NoRecord at the end.
    StoreCode next();
    StoreCode previous();

    // Adds the buffer as a new record, which becomes the current one.
    StoreCode add();
    // Writes the buffer over the current record; ChangedByAnotherStation when the record
    // was read under watch and another station has changed or deleted it since.
    StoreCode put();
    // Deletes the current record (same watch rule as put).
    StoreCode remove();
    std::int64_t count();

    // The current record's position; empty when there is none.
    RecordPosition position() const { return {row_}; }
    // Re-reads a remembered record into the buffer and makes it current.
    StoreCode reget(const RecordPosition& position);
    // The next read watches the record it reads.
    void watch() { watchArmed_ = true; }
    bool watching() const { return watched_; }
    // Forgets the current record (the buffer is left alone).
    void clearCurrent();
    // The change count of the current record as last read or written, and its restoration
    // after a write inside a transaction that was rolled back.
    std::int64_t version() const { return version_; }
    void restoreVersion(std::int64_t version) { version_ = version; }

    // Index of a unique key whose value in the buffer another record already holds; -1 none.
    int duplicateKey();
    StoreCode emptyTable();
    StoreCode lock();
    StoreCode unlock();
    StoreCode rebuildKeys();

    const StoreError& lastError() const { return store_.lastError(); }

  private:
    void readRow(StoreStatement* statement);
    void rememberPlace(int key);
    StoreCode step(bool forward);
    StoreCode requireOpen();
    StoreCode requireKey(int key);
    StoreCode requireCurrent();
    int bindRecord(StoreStatement* statement);
    int bindKeyValues(StoreStatement* statement, int firstIndex, int key, const KeyValues& values);
    StoreCode finishWrite(StoreStatement* statement, bool removing);
    // Adds the buffer's listed values (TableDescriptor::listedFields) missing from their lists.
    StoreCode listValues();

    Store& store_;
    const TableDescriptor& table_;
    void* record_;
    bool open_ = false;
    std::int64_t row_ = 0;
    std::int64_t version_ = 0;
    bool watchArmed_ = false;
    bool watched_ = false;
    // Reading order: the key and where the last read stopped.
    int orderKey_ = -1;
    bool positioned_ = false;  // a record (or a set() value) gives the place to go on from
    // Statements of this cursor by what they do, prepared once per store generation.
    struct CachedStatement {
        std::string sql;
        StoreStatement* statement = nullptr;
        std::uint64_t generation = 0;
    };
    template <class Build>
    StoreStatement* prepared(std::uint64_t id, Build build);
    std::map<std::uint64_t, CachedStatement> statements_;
    // One cursor with its buffer per listed field, opened at the first add.
    struct ListCursor {
        std::shared_ptr<void> buffer;
        std::unique_ptr<TableCursor> cursor;
    };
    std::vector<ListCursor> lists_;
    KeyValues startValues_;     // the values of set(key, values) until the first read
    KeyValues lastValues_;      // the key values of the record last read in this order
    std::int64_t lastRow_ = 0;  // and its row, which breaks ties between equal key values
};

}  // namespace qv
