// The tasks the schedule benchmarks work on: `count` "Day of Week" tasks over ten years, a
// third of them in "Home", the rest in "Work". With `history` all but every hundredth task is
// completed; without it every seventh is disabled.
#pragma once

#include <string>

#include "bench_support.h"
#include "store/records.h"
#include "store/store.h"
#include "store/table.h"

namespace qv::bench {

inline bool fillBenchmarkTasks(Store& store, int count, bool history = false) {
    Table<ScheduleRecord> tasks(store);
    if (tasks.open() != StoreCode::Ok) return false;
    qv::bench::mustSucceed(store.stream());
    const Date first = dateFromYmd(2027, 1, 1);
    for (int i = 1; i <= count; ++i) {
        tasks.clearRecord();
        ScheduleRecord& t = tasks.record();
        t.ID = i;
        t.TaskType = "Both";
        t.Category = i % 3 ? "Work" : "Home";
        t.Description = "Benchmark task " + std::to_string(i);
        t.ScheduleType = "Day of Week";
        t.Date = first + i % 3650;
        t.Time = timeFromHms(9, i % 60);
        t.Disabled = !history && i % 7 == 0;
        t.Completed = history && i % 100 != 0;
        t.Message = "A message of some length for task " + std::to_string(i);
        if (tasks.add() != StoreCode::Ok) return false;
    }
    qv::bench::mustSucceed(store.flush());
    return true;
}

}  // namespace qv::bench
