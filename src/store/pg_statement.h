// StoreStatement over a statement prepared on a PostgreSQL server. The `?` marks of the
// store's SQL become $1..$n (outside quoted texts and names); values travel as text and the
// server gives them the types their places call for. A statement runs at its first step and
// keeps its whole result until reset.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/store_statement.h"

struct pg_result;

namespace qv {

class PgConnection;

class PgStatement final : public StoreStatement {
  public:
    PgStatement(PgConnection& connection, std::string name, int parameters, bool writes);
    ~PgStatement() override;
    PgStatement(const PgStatement&) = delete;
    PgStatement& operator=(const PgStatement&) = delete;

    // The SQL with `?` (and `?N`) marks numbered for the server; `parameters` gets how many.
    static std::string numbered(const std::string& sql, int& parameters);

    void bindInteger(int index, std::int64_t value) override;
    void bindText(int index, std::string_view text) override;
    void bindTextInPlace(int index, std::string_view text) override;
    Step step() override;
    std::int64_t integerAt(int column) override;
    std::string_view textAt(int column) override;
    void reset() override;
    void clearBindings() override;
    const StoreError& failure() const override { return failure_; }

  private:
    PgConnection& connection_;
    std::string name_;
    bool writes_;
    std::vector<std::optional<std::string>> values_;
    pg_result* result_ = nullptr;
    int row_ = -1;
    StoreError failure_;
};

}  // namespace qv
