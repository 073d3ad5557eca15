// A fresh main store for each test. StoreFixture: a SQLite file in a temporary folder.
// BackendStoreFixture, for the store's contract: the same on each backend, a SQLite file or a
// database of its own on the test run's PostgreSQL server (scripts/test-desktop; a test on
// PostgreSQL fails without it). Its suites run on both with QV_ON_EVERY_BACKEND(Suite), or
// on SQLite alone (what stages faults with SQLite's own SQL) with QV_ON_SQLITE(Suite), or on
// the server alone with QV_ON_SERVER(Suite).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "pg_test_database.h"
#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"

namespace qv::test {

template <class Test>
class StoreFixtureOn : public Test {
  protected:
    void SetUp() override {
        if (onServer()) {
            database = std::make_unique<PgTestDatabase>();
            ASSERT_TRUE(database->ok()) << database->error();
        }
        ASSERT_EQ(store.open(location(), StoreFileKind::Main), StoreCode::Ok)
            << store.lastError().describe();
    }

    bool onServer() const {
        if constexpr (std::is_base_of_v<::testing::WithParamInterface<StoreBackend>, Test>) {
            return this->GetParam() == StoreBackend::Postgres;
        } else {
            return false;
        }
    }
    // Where the test's main store lives, for other connections and other processes.
    StoreLocation location() const {
        if (onServer()) return StoreLocation{{}, database->connection(), {}};
        return StoreLocation{mainStorePath(folder.path()), {}, {}};
    }

    static ScheduleRecord task(std::int32_t id, Date date, Time time,
                               std::string description = {}) {
        ScheduleRecord r;
        r.ID = id;
        r.Date = date;
        r.Time = time;
        r.Description = std::move(description);
        r.TaskType = "None";
        r.ScheduleType = "Once";
        return r;
    }

    TempFolder folder;
    // Before the store: dropped after the store has closed.
    std::unique_ptr<PgTestDatabase> database;
    Store store;
};

using StoreFixture = StoreFixtureOn<::testing::Test>;
using BackendStoreFixture = StoreFixtureOn<::testing::TestWithParam<StoreBackend>>;

inline std::string backendName(const ::testing::TestParamInfo<StoreBackend>& info) {
    return info.param == StoreBackend::Postgres ? "Postgres" : "Sqlite";
}

}  // namespace qv::test

#define QV_ON_EVERY_BACKEND(Suite)                                                   \
    INSTANTIATE_TEST_SUITE_P(                                                        \
        Backends, Suite,                                                             \
        ::testing::Values(::qv::StoreBackend::Sqlite, ::qv::StoreBackend::Postgres), \
        ::qv::test::backendName)
#define QV_ON_SERVER(Suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(Server, Suite, ::testing::Values(::qv::StoreBackend::Postgres), \
                             ::qv::test::backendName)
#define QV_ON_SQLITE(Suite)                                                                \
    INSTANTIATE_TEST_SUITE_P(Sqlite, Suite, ::testing::Values(::qv::StoreBackend::Sqlite), \
                             ::qv::test::backendName)
