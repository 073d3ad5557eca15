// Copying the records of a table of one store into a table of the same fields and memos in
// another, in the order of one of the source's keys. Between two SQLite files, inside SQLite:
// the copying store's connection attaches the other file (its path is bound, never written
// into the SQL) and INSERT ... SELECT moves the records without bringing them through record
// buffers one at a time. From a store on a server (a synchronisation file is always a SQLite
// file), the records come through the two stores' cursors one by one.
#pragma once

#include <cstdint>
#include <string>

#include "store/store.h"
#include "store/table_descriptor.h"

namespace qv {

class AttachedCopy {
  public:
    // `into` must be open and outside a transaction while attaching; closing it detaches.
    explicit AttachedCopy(Store& into) : into_(into) {}

    // Copies from the open store `from` (which must stay open while copying).
    StoreCode attach(Store& from);
    // Copies from the SQLite file at `path`.
    StoreCode attach(const std::string& path);

    // The first component (a number) of the `count`-th record of `from` in the order of its
    // `key` after the value `after`; NotFound when there is no record after it.
    StoreCode lastOfNext(const TableDescriptor& from, int key, std::int64_t after,
                         std::int64_t count, std::int64_t& last);
    // Copies the records of `from` held by `key` whose first component lies in (after, upTo],
    // in the key's order, into `to` of the copying store. With `parent`, only the records
    // whose first component is the identity of a record of `parent` in the source store.
    // `copied` gets how many were copied.
    StoreCode copyRange(const TableDescriptor& from, int key, const TableDescriptor& to,
                        std::int64_t after, std::int64_t upTo, const TableDescriptor* parent,
                        std::int64_t& copied);
    // Copies every record `key` holds, in its order.
    StoreCode copyAll(const TableDescriptor& from, int key, const TableDescriptor& to,
                      std::int64_t& copied);

  private:
    StoreCode copy(const TableDescriptor& from, int key, const TableDescriptor& to, bool ranged,
                   std::int64_t after, std::int64_t upTo, const TableDescriptor* parent,
                   std::int64_t& copied);
    StoreCode lastOfNextByRecord(const TableDescriptor& from, int key, std::int64_t after,
                                 std::int64_t count, std::int64_t& last);
    StoreCode copyByRecord(const TableDescriptor& from, int key, const TableDescriptor& to,
                           bool ranged, std::int64_t after, std::int64_t upTo,
                           const TableDescriptor* parent, std::int64_t& copied);

    Store& into_;
    // The source store when the records come record by record; nullptr inside SQLite.
    Store* byRecord_ = nullptr;
};

}  // namespace qv
