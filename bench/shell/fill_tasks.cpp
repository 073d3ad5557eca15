// Fills a data folder's store with enabled tasks that fall due far in the future, so the
// program idles with a full schedule: fill_tasks DATA_FOLDER COUNT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "core/date_time.h"
#include "store/records.h"
#include "store/store.h"
#include "store/table.h"

// Writes COUNT tasks straight into the main store of the folder, without going through the
// program's bus. The store is opened first, then the table on top of it; stream comes before the
// first add and flush after the last. An add that fails ends the run with 1 before flush is
// reached.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER COUNT\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    qv::Store store;
    if (store.open(qv::mainStorePath(folder), qv::StoreFileKind::Main) != qv::StoreCode::Ok) {
        std::fprintf(stderr, "cannot open the store in %s\n", folder.c_str());
        return 1;
    }
    qv::Table<qv::ScheduleRecord> tasks(store);
    if (tasks.open() != qv::StoreCode::Ok) return 1;
    qv::bench::mustSucceed(store.stream());
    const qv::Date first = qv::dateFromYmd(2040, 1, 1);
    for (int i = 1; i <= count; ++i) {
        tasks.clearRecord();
        qv::ScheduleRecord& t = tasks.record();
        t.ID = i;
        t.TaskType = "Message";
        t.Description = "Benchmark task " + std::to_string(i);
        t.ScheduleType = "Once";
        // Spreads the tasks over 3650 consecutive days, about ten years: task 1 falls on 2 January
        // 2040, and task 3650 wraps round to 1 January.
        t.Date = first + i % 3650;
        t.Time = qv::timeFromHms(9, i % 60);
        if (tasks.add() != qv::StoreCode::Ok) {
            std::fprintf(stderr, "adding task %d failed\n", i);
            return 1;
        }
    }
    qv::bench::mustSucceed(store.flush());
    std::printf("%lld tasks in %s\n", static_cast<long long>(tasks.count()), folder.c_str());
    return 0;
}
