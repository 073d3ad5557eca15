// Raw SQL on a store's own connection, for tests that stage what the store's operations
// never do: a trigger that refuses a write, a structure changed behind the store's back, a
// connection limit. Nothing outside the tests reaches the connection this way.
#pragma once

#include <string>

#include "store/store.h"

namespace qv {

struct StoreTestAccess {
    static StoreCode exec(Store& store, const std::string& sql) { return store.exec(sql); }
    static sqlite3* handle(Store& store) { return store.handle(); }
    static sqlite3_stmt* prepare(Store& store, const std::string& sql) {
        return store.prepare(sql);
    }
    static StoreStatement* statement(Store& store, const std::string& sql) {
        return store.statement(sql);
    }
    static StoreCode failStatement(Store& store, const StoreStatement& statement) {
        return store.failStatement(statement);
    }
};

inline StoreCode execSql(Store& store, const std::string& sql) {
    return StoreTestAccess::exec(store, sql);
}

}  // namespace qv
