// Copying records from another store file inside SQLite: the copying store's connection
// attaches the other file (its path is bound, never written into the SQL) and INSERT ...
// SELECT moves the records of a table into a table of the same fields and memos, in the order
// of one of its keys, without bringing them through record buffers one at a time.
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

    StoreCode attach(const std::string& path);

    // The first component (a number) of the `count`-th record of `from` in the order of its
    // `key` after the value `after`; NotFound when there is no record after it.
    StoreCode lastOfNext(const TableDescriptor& from, int key, std::int64_t after,
                         std::int64_t count, std::int64_t& last);
    // Copies the records of `from` held by `key` whose first component lies in (after, upTo],
    // in the key's order, into `to` of the copying store. With `parent`, only the records
    // whose first component is the identity of a record of `parent` in the attached file.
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

    Store& into_;
};

}  // namespace qv
