// A prepared statement of a store's connection with its bound values: what the table engine
// reads and writes records through, whichever database holds the store. Values are bound by
// position from 1, columns are read from 0. A statement belongs to its store, which caches it
// for the life of the connection.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/store_status.h"

namespace qv {

class StoreStatement {
  public:
    enum class Step { Row, Done, Failed };

    virtual ~StoreStatement() = default;

    virtual void bindInteger(int index, std::int64_t value) = 0;
    // The text is copied.
    virtual void bindText(int index, std::string_view text) = 0;
    // The text is not copied: it must stay unchanged until the statement is reset.
    virtual void bindTextInPlace(int index, std::string_view text) = 0;
    // One row of the result, the end of it, or a failure (failure() tells which).
    virtual Step step() = 0;
    virtual std::int64_t integerAt(int column) = 0;
    // Empty for a missing value. Valid until the next step or reset.
    virtual std::string_view textAt(int column) = 0;
    // Ready to run again with the same values.
    virtual void reset() = 0;
    virtual void clearBindings() = 0;
    // The store's error for the last failed step, with the database's own code and message.
    virtual const StoreError& failure() const = 0;
};

}  // namespace qv
