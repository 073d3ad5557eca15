// StoreStatement over a SQLite prepared statement, which it finalizes.
#pragma once

#include "store/store_statement.h"

// Forward-declared so that users of this header need not include sqlite3.h.
struct sqlite3_stmt;

namespace qv {

class SqliteStatement final : public StoreStatement {
  public:
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
    ~SqliteStatement() override;
    // A copy would hold the same statement_ and finalize it a second time.
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bindInteger(int index, std::int64_t value) override;
    void bindText(int index, std::string_view text) override;
    void bindTextInPlace(int index, std::string_view text) override;
    Step step() override;
    std::int64_t integerAt(int column) override;
    std::string_view textAt(int column) override;
    void reset() override;
    void clearBindings() override;
    const StoreError& failure() const override { return failure_; }

    // Lends the raw statement for direct SQLite calls; this object still owns it, so the caller
    // must not finalize it.
    sqlite3_stmt* handle() const { return statement_; }

  private:
    sqlite3_stmt* statement_;
    StoreError failure_;
};

}  // namespace qv
