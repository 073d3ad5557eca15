// Prints how fast the store is at what the task monitor does on every tick (first record of
// SCH:KeyDateEnabled and SCH:KeyAdvanced), at adding tasks one by one and batched, and at
// opening the store, for 1,000 and 100,000 tasks, on SQLite and, with a server ("--server
// CONNECTION" or QV_TEST_PG), on PostgreSQL in the same run, with the ratio of the two.
// Figures only; nothing passes or fails.
//   store_bench [--server CONNECTION] [FOLDER]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "bench_backends.h"
#include "store/store.h"
#include "store/table.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time of this process: the machine may be shared, so both figures are printed.
double cpuSeconds() {
    // Processor time used by the whole process, threads included. The work of a PostgreSQL server
    // happens in another process, so for that store this counts the client side only.
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Takes four draws from the generator for each record, in a fixed order, so the same seed and the
// same run of ids give the same tasks on both stores.
qv::ScheduleRecord makeTask(std::int32_t id, std::mt19937& random) {
    qv::ScheduleRecord r;
    r.ID = id;
    r.TaskType = "Display Message";
    r.Category = "Category " + std::to_string(id % 17);
    r.Description = "Task number " + std::to_string(id);
    r.ScheduleType = "Day of Week";
    // Day numbers 80000 to 83649, which is 9 January 2020 to 5 January 2030.
    r.Date = 80000 + static_cast<qv::Date>(random() % 3650);
    // The remainder is 0 to 8639999, so adding 1 gives the valid range 1 to 8640000; a stored 0
    // would mean no time.
    r.Time = 1 + static_cast<qv::Time>(random() % qv::kHundredthsPerDay);
    r.Disabled = random() % 20 == 0;
    // About one task in ten gets an advance warning, a day before its date at the same time; the
    // others keep the record's defaults.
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
        // Positions at the start of the key again in every round. Without this, next() would walk
        // on through the records instead of reading the first one.
        tasks.set(key);
        if (tasks.next() != qv::StoreCode::Ok) std::abort();
    }
    // For example, 20,000 rounds in 0.5 s come to 25 microseconds each.
    return secondsSince(start) * 1e6 / kRounds;
}

// A figure of -1 means not measured. run() relies on this when there is no server to compare with.
struct Figures {
    double enabledMicros = -1, advancedMicros = -1;
    double batchedPerSecond = -1, batchedSeconds = -1, batchedCpu = -1;
    double singlePerSecond = -1, openMillis = -1;
};

// Works in three stages on the same stored data: fill it, reopen it repeatedly, then time the key
// reads. The later stages need the records the first one leaves behind.
Figures measure(int taskCount, const qv::bench::BenchStore& where) {
    std::mt19937 random(42);
    Figures f;
    {
        // The inner block closes this store before the opens are timed. The table is declared
        // after the store, so it is destroyed first.
        qv::Store store;
        if (where.open(store) != qv::StoreCode::Ok) std::abort();
        qv::Table<qv::ScheduleRecord> tasks(store);
        if (tasks.open() != qv::StoreCode::Ok) std::abort();
        auto start = Clock::now();
        double cpuStart = cpuSeconds();
        store.stream();
        for (int id = 1; id <= taskCount; ++id)
            if (tasks.add(makeTask(id, random)) != qv::StoreCode::Ok) std::abort();
        // Flushed before the clock is read, so writing put off by stream() is counted in the
        // batched figures.
        store.flush();
        f.batchedSeconds = secondsSince(start);
        f.batchedCpu = cpuSeconds() - cpuStart;
        f.batchedPerSecond = taskCount / f.batchedSeconds;

        constexpr int kSingles = 2000;
        start = Clock::now();
        // Ids go on after the batch, so none repeats: 1001 to 3000 when taskCount is 1,000. The
        // key reads below therefore run on 2,000 records more than taskCount.
        for (int id = taskCount + 1; id <= taskCount + kSingles; ++id)
            if (tasks.add(makeTask(id, random)) != qv::StoreCode::Ok) std::abort();
        f.singlePerSecond = kSingles / secondsSince(start);
    }

    constexpr int kOpens = 50;
    auto start = Clock::now();
    // Each round builds and destroys its own store and table, so the average includes closing as
    // well as opening.
    for (int i = 0; i < kOpens; ++i) {
        qv::Store store;
        qv::Table<qv::ScheduleRecord> tasks(store);
        if (where.open(store) != qv::StoreCode::Ok || tasks.open() != qv::StoreCode::Ok)
            std::abort();
    }
    f.openMillis = secondsSince(start) * 1e3 / kOpens;

    qv::Store store;
    where.open(store);
    qv::Table<qv::ScheduleRecord> tasks(store);
    tasks.open();
    f.enabledMicros = firstReadMicros(tasks, qv::ScheduleKey::KeyDateEnabled);
    f.advancedMicros = firstReadMicros(tasks, qv::ScheduleKey::KeyAdvanced);
    return f;
}

void run(int taskCount, const std::string& folder) {
    using qv::bench::printPair;
    const Figures lite = measure(taskCount, *qv::bench::BenchStore::sqlite(folder));
    Figures pg;
    if (qv::bench::serverGiven()) {
        // Without a server, or when postgres() yields nothing, pg keeps its -1 figures.
        if (auto server = qv::bench::BenchStore::postgres()) pg = measure(taskCount, *server);
    }
    const std::string n = std::to_string(taskCount) + " tasks: ";
    printPair((n + "first read SCH:KeyDateEnabled").c_str(), lite.enabledMicros, pg.enabledMicros,
              "us", "PostgreSQL within 3 x SQLite");
    printPair((n + "first read SCH:KeyAdvanced").c_str(), lite.advancedMicros, pg.advancedMicros,
              "us", "PostgreSQL within 3 x SQLite");
    printPair((n + "batched adds").c_str(), lite.batchedPerSecond, pg.batchedPerSecond, "/s",
              "figure only");
    std::printf("%sbatched adds took SQLite %.2f s (%.2f s processor)", n.c_str(),
                lite.batchedSeconds, lite.batchedCpu);
    if (pg.batchedSeconds >= 0)
        std::printf(", PostgreSQL %.2f s (%.2f s processor)", pg.batchedSeconds, pg.batchedCpu);
    std::printf("\n");
    printPair((n + "single adds").c_str(), lite.singlePerSecond, pg.singlePerSecond, "/s",
              "figure only");
    printPair((n + "open store and Schedule").c_str(), lite.openMillis, pg.openMillis, "ms",
              "figure only");
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the next line, which takes argv[1] as the folder.
    qv::bench::takeServerArgument(argc, argv);
    std::string base = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    // The process id keeps runs in the same folder apart, and the clean-up at the end removes this
    // subfolder, not the folder the user named.
    base += "/qv-store-bench-" + std::to_string(getpid());
    // Each size gets its own subfolder, so the larger SQLite run does not start with the smaller
    // one's records.
    for (int count : {1000, 100000}) run(count, base + "/" + std::to_string(count));
    std::filesystem::remove_all(base);
    return 0;
}
