// Opening a store on a server: what the server refuses comes back with its own message (and
// never the password), a database holding other tables is not taken for a store, and two
// stations creating the store at once share one owner check; the change signature follows
// other stations' commits across a new session.
#include <gtest/gtest.h>

#include "other_station.h"
#include "store_fixture.h"
#include "store_sql.h"

namespace qv::test {
namespace {

using ServerStore = BackendStoreFixture;

TEST_P(ServerStore, ARefusalComesWithTheServersMessageAndNeverThePassword) {
    Store other;
    StoreLocation missing{
        {}, withDatabase(testServerConnection(), "qv_no_such_database"), "secret-password"};
    EXPECT_EQ(other.open(missing, StoreFileKind::Main), StoreCode::StoreSpecific);
    EXPECT_FALSE(other.isOpen());
    const std::string said = other.lastError().describe();
    EXPECT_NE(said.find("qv_no_such_database"), std::string::npos) << said;
    EXPECT_NE(said.find("does not exist"), std::string::npos) << said;
    EXPECT_EQ(said.find("secret-password"), std::string::npos) << said;
}

TEST_P(ServerStore, ADatabaseHoldingOtherTablesIsNotAStore) {
    PgTestDatabase foreign;
    ASSERT_TRUE(foreign.ok()) << foreign.error();
    {
        Store setup;
        // Made a store first, then given a table of somebody else and emptied of ours.
        ASSERT_EQ(setup.open(StoreLocation{{}, foreign.connection(), {}}, StoreFileKind::Main),
                  StoreCode::Ok);
        ASSERT_EQ(execSql(setup,
                          "CREATE TABLE theirs (a integer); DROP TABLE qv_meta; DROP TABLE "
                          "qv_tables; DROP TABLE qv_locks; DROP SEQUENCE qv_change"),
                  StoreCode::Ok);
    }
    Store other;
    EXPECT_EQ(other.open(StoreLocation{{}, foreign.connection(), {}}, StoreFileKind::Main),
              StoreCode::InvalidOwner);
    EXPECT_EQ(other.lastError().text, "Not A Quillvane Store");
}

TEST_P(ServerStore, StationsCreatingTheStoreAtOnceAgreeOnItsOwnerCheck) {
    PgTestDatabase fresh;
    ASSERT_TRUE(fresh.ok()) << fresh.error();
    const StoreLocation where{{}, fresh.connection(), {}};
    std::vector<pid_t> stations;
    for (int i = 0; i < 4; ++i)
        stations.push_back(startOtherStation([&] {
            Store own;
            return own.open(where, StoreFileKind::Main) == StoreCode::Ok ? 0 : 1;
        }));
    for (pid_t station : stations) EXPECT_EQ(finishOtherStation(station), 0);
    Store after;
    EXPECT_EQ(after.open(where, StoreFileKind::Main), StoreCode::Ok);
    StoreOptions otherOwner;
    otherOwner.ownerPassword = "not-the-owner";
    Store refused;
    EXPECT_EQ(refused.open(where, StoreFileKind::Main, otherOwner), StoreCode::InvalidOwner);
}

// The signature the change notifiers compare: still while nobody writes, moved by another
// station's commit, and so again once the server ended this station's session and the store
// made a new one.
TEST_P(ServerStore, AnotherStationsCommitMovesTheChangeSignatureAlsoAfterANewSession) {
    Store other;
    ASSERT_EQ(other.open(location(), StoreFileKind::Main), StoreCode::Ok);
    Table<ScheduleRecord> theirs(other);
    ASSERT_EQ(theirs.open(), StoreCode::Ok);
    const auto signatureMovesWithTheirAdd = [&](std::int32_t id) {
        const std::int64_t before = store.changeSignature();
        EXPECT_EQ(store.changeSignature(), before) << "moved without a write";
        ASSERT_EQ(theirs.add(task(id, dateFromYmd(2027, 1, 4), timeFromHms(9, 0))), StoreCode::Ok);
        EXPECT_NE(store.changeSignature(), before) << "another station's add went unseen";
    };
    signatureMovesWithTheirAdd(1);

    // As a restart of the server would: every session but the other station's ends.
    ASSERT_EQ(execSql(other,
                      "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE "
                      "datname = current_database() AND pid <> pg_backend_pid()"),
              StoreCode::Ok);
    store.changeSignature();  // finds the session gone
    signatureMovesWithTheirAdd(2);
}

QV_ON_SERVER(ServerStore);

}  // namespace
}  // namespace qv::test
