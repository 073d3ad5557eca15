// Prints how fast the store is at what the task monitor does on every tick (first record of
// SCH:KeyDateEnabled and SCH:KeyAdvanced), at adding tasks one by one and batched, and at
// opening the store, for 1,000 and 100,000 tasks. Figures only; nothing passes or fails.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "bench_support.h"
#include "store/store.h"
#include "store/table.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of this process: the machine may be shared, so both figures are printed.
double cpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

qv::ScheduleRecord makeTask(std::int32_t id, std::mt19937& random) {
    qv::ScheduleRecord r;
    r.ID = id;
    r.TaskType = "Display Message";
    r.Category = "Category " + std::to_string(id % 17);
    r.Description = "Task number " + std::to_string(id);
    r.ScheduleType = "Day of Week";
    r.Date = 80000 + static_cast<qv::Date>(random() % 3650);
    r.Time = 1 + static_cast<qv::Time>(random() % qv::kHundredthsPerDay);
    r.Disabled = random() % 20 == 0;
    if (random() % 10 == 0) {
        r.AdvanceWarnDate = r.Date - 1;
        r.AdvanceWarnTime = r.Time;
    }
    r.Message = "Message of task " + std::to_string(id);
    return r;
}

// Average microseconds of positioning at the start of a key and reading its first record.
double firstReadMicros(qv::Table<qv::ScheduleRecord>& tasks, qv::ScheduleKey key) {
    constexpr int kRounds = 20000;
    auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        qv::bench::mustSucceed(tasks.set(key));
        if (tasks.next() != qv::StoreCode::Ok) std::abort();
    }
    return secondsSince(start) * 1e6 / kRounds;
}

void run(int taskCount, const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string path = qv::mainStorePath(folder);
    std::mt19937 random(42);
    double batchedSeconds = 0, batchedCpu = 0, singlePerSecond = 0;
    {
        qv::Store store;
        if (store.open(path, qv::StoreFileKind::Main) != qv::StoreCode::Ok) std::abort();
        qv::Table<qv::ScheduleRecord> tasks(store);
        if (tasks.open() != qv::StoreCode::Ok) std::abort();
        auto start = Clock::now();
        double cpuStart = cpuSeconds();
        qv::bench::mustSucceed(store.stream());
        for (int id = 1; id <= taskCount; ++id)
            if (tasks.add(makeTask(id, random)) != qv::StoreCode::Ok) std::abort();
        qv::bench::mustSucceed(store.flush());
        batchedSeconds = secondsSince(start);
        batchedCpu = cpuSeconds() - cpuStart;

        constexpr int kSingles = 2000;
        start = Clock::now();
        for (int id = taskCount + 1; id <= taskCount + kSingles; ++id)
            if (tasks.add(makeTask(id, random)) != qv::StoreCode::Ok) std::abort();
        singlePerSecond = kSingles / secondsSince(start);
    }

    constexpr int kOpens = 50;
    auto start = Clock::now();
    for (int i = 0; i < kOpens; ++i) {
        qv::Store store;
        qv::Table<qv::ScheduleRecord> tasks(store);
        if (store.open(path, qv::StoreFileKind::Main) != qv::StoreCode::Ok ||
            tasks.open() != qv::StoreCode::Ok)
            std::abort();
    }
    double openMillis = secondsSince(start) * 1e3 / kOpens;

    qv::Store store;
    qv::bench::mustSucceed(store.open(path, qv::StoreFileKind::Main));
    qv::Table<qv::ScheduleRecord> tasks(store);
    qv::bench::mustSucceed(tasks.open());
    double enabled = firstReadMicros(tasks, qv::ScheduleKey::KeyDateEnabled);
    double advanced = firstReadMicros(tasks, qv::ScheduleKey::KeyAdvanced);

    std::printf("%7d tasks: first read SCH:KeyDateEnabled %6.2f us, SCH:KeyAdvanced %6.2f us\n",
                taskCount, enabled, advanced);
    std::printf(
        "%7d tasks: batched adds %9.0f /s (%.2f s for all, %.2f s processor), single adds %7.0f "
        "/s\n",
        taskCount, taskCount / batchedSeconds, batchedSeconds, batchedCpu, singlePerSecond);
    std::printf("%7d tasks: open store and Schedule %.2f ms\n", taskCount, openMillis);
}

}  // namespace

int main(int argc, char** argv) {
    std::string base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    base += "/qv-store-bench-" + std::to_string(getpid());
    for (int count : {1000, 100000}) run(count, base + "/" + std::to_string(count));
    std::filesystem::remove_all(base);
    return 0;
}
