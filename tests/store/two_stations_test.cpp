// Two stations (two processes, each with its own connection) working on one store at the same
// moment: adds at once never share an identity, and of two changes of one watched task the
// second is refused as changed by another station.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "other_station.h"
#include "store/identity.h"
#include "store_fixture.h"

namespace qv::test {
namespace {

using TwoStations = BackendStoreFixture;

// A pipe both stations wait on, so that they start together.
struct StartingGate {
    StartingGate() {
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(go), 0);
    }
    bool arrive() {
        char byte = 0;
        return write(ready[1], &byte, 1) == 1 && read(go[0], &byte, 1) == 1;
    }
    void open(int stations) {
        char byte = 0;
        for (int i = 0; i < stations; ++i) ASSERT_EQ(read(ready[0], &byte, 1), 1);
        ASSERT_EQ(write(go[1], std::string(static_cast<std::size_t>(stations), 'g').data(),
                        static_cast<std::size_t>(stations)),
                  stations);
    }
    int ready[2];
    int go[2];
};

TEST_P(TwoStations, AddingTwoHundredTasksAtOnceGivesTwoHundredIdentities) {
    constexpr int kEach = 100;
    StartingGate gate;
    auto station = [&](const std::string& outFile) {
        Store own;
        if (own.open(location(), StoreFileKind::Main) != StoreCode::Ok) return 1;
        Table<ScheduleRecord> tasks(own);
        if (tasks.open() != StoreCode::Ok) return 2;
        if (!gate.arrive()) return 3;
        std::ofstream out(outFile);
        for (int i = 0; i < kEach; ++i) {
            tasks.record() = task(0, 80000, 100, "added at once");
            if (addWithNextIdentity(tasks) != StoreCode::Ok) return 4;
            out << tasks.record().ID << "\n";
        }
        return 0;
    };
    std::vector<pid_t> children;
    for (const char* name : {"a.txt", "b.txt"})
        children.push_back(startOtherStation([&, name] { return station(folder.file(name)); }));
    gate.open(2);
    for (pid_t child : children) EXPECT_EQ(finishOtherStation(child), 0);

    std::set<int> all;
    for (const char* name : {"a.txt", "b.txt"}) {
        std::ifstream in(folder.file(name));
        for (int id; in >> id;) all.insert(id);
    }
    EXPECT_EQ(all.size(), 2u * kEach) << "an identity was given twice";
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    EXPECT_EQ(tasks.count(), 2 * kEach);
}

TEST_P(TwoStations, OfTwoChangesOfOneWatchedTaskTheSecondIsRefused) {
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    ASSERT_EQ(tasks.add(task(1, 80000, 100, "shared")), StoreCode::Ok);
    // Each station reads the task under watch, waits for the other to have read it, then
    // writes; the results come back through a pipe.
    StartingGate gate;
    int results[2];
    ASSERT_EQ(pipe(results), 0);
    auto station = [&](char name) {
        Store own;
        if (own.open(location(), StoreFileKind::Main) != StoreCode::Ok) return 1;
        Table<ScheduleRecord> mine(own);
        if (mine.open() != StoreCode::Ok) return 2;
        mine.watch();
        if (mine.get(ScheduleKey::KeyID, {1}) != StoreCode::Ok) return 3;
        if (!gate.arrive()) return 4;
        mine.record().Description = std::string("changed by ") + name;
        const StoreCode code = mine.put();
        const char outcome = code == StoreCode::Ok                        ? 'w'
                             : code == StoreCode::ChangedByAnotherStation ? 'r'
                                                                          : '?';
        return write(results[1], &outcome, 1) == 1 ? 0 : 5;
    };
    std::vector<pid_t> children;
    for (char name : {'a', 'b'})
        children.push_back(startOtherStation([&, name] { return station(name); }));
    gate.open(2);
    for (pid_t child : children) EXPECT_EQ(finishOtherStation(child), 0);
    char outcomes[2] = {};
    ASSERT_EQ(read(results[0], outcomes, 2), 2);
    std::multiset<char> seen(outcomes, outcomes + 2);
    EXPECT_EQ(seen, (std::multiset<char>{'r', 'w'})) << "one write, one refusal";
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {1}), StoreCode::Ok);
    EXPECT_EQ(tasks.record().Description.rfind("changed by ", 0), 0u);
}

QV_ON_EVERY_BACKEND(TwoStations);

}  // namespace
}  // namespace qv::test
