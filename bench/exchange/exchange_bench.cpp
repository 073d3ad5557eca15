// Prints how fast delimited export and import and synchronisation Send and Receive are,
// beside the sqlite3 command-line tool doing the same work on the same rows in the same run
// (the anchors). Figures only; nothing passes or fails.
//   exchange_bench [tasks=100000] [syncTasks=10000] [itemsPerTask=5]
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_support.h"
#include "exchange/delimited_export.h"
#include "exchange/delimited_import.h"
#include "exchange/sync_file.h"
#include "platform/prompter.h"
#include "store/identity.h"
#include "store/open_table.h"
#include "store/table_catalog.h"
#include "store/table_sql.h"

namespace {

using Clock = std::chrono::steady_clock;

// Based on the steady clock, so setting the system time during a run does not distort a figure.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Benchmarks answer no questions: any box is a failure of the run.
class NoPrompter final : public qv::Prompter {
  public:
    // Ends the process instead of answering, so the benchmark cannot hang on a question or measure
    // a run that took another path.
    int ask(const qv::MessageBoxRequest& request) override {
        std::fprintf(stderr, "unexpected box: %s: %s\n", request.caption.c_str(),
                     request.text.c_str());
        std::exit(1);
    }
};

// Writes tasks numbered from 1, each with itemsPerTask script items, in batches of 5000 tasks. The
// values depend on the id alone, so runs with the same arguments measure the same rows. With
// itemsPerTask 0 the script table stays empty.
void fill(qv::Store& store, int tasks, int itemsPerTask) {
    NoPrompter prompter;
    qv::Table<qv::ScheduleRecord> schedule(store);
    qv::Table<qv::ScriptingRecord> scripting(store);
    if (!qv::OpenTable(schedule, prompter).ok() || !qv::OpenTable(scripting, prompter).ok())
        std::exit(1);
    // Each stream() is paired with a later flush(). For 12000 tasks the flushes come after task
    // 5000, after task 10000 and, below the loop, for the last 2000.
    qv::bench::mustSucceed(store.stream());
    for (int id = 1; id <= tasks; ++id) {
        qv::ScheduleRecord& r = schedule.record();
        // The table's record is filled in place and reused, so it is cleared first; otherwise
        // fields not set below would keep whatever the previous round left in them.
        r = {};
        r.ID = id;
        r.TaskType = "Message";
        // The remainder runs from 0 to 16, which spreads the tasks over 17 categories.
        r.Category = "Category " + std::to_string(id % 17);
        // The comma and the double quotes make the CSV writers quote this field and double the
        // inner quotes, so the slower path of writing and reading is measured too.
        r.Description = "Task number " + std::to_string(id) + ", with \"quotes\"";
        r.ScheduleType = "Day of Week";
        r.Monday = 1;
        r.Every = 1;
        r.EveryType = "day(s)";
        // Runs from 82000 to 85649 and then repeats, so many tasks share a date once there are
        // more than 3650 of them.
        r.Date = 82000 + id % 3650;
        // The added 1 keeps the time above 0 when the remainder is 0; id 1 gives 6001 and id 2
        // gives 12001.
        r.Time = 1 + (id * 6000) % qv::kHundredthsPerDay;
        r.Command = "/usr/bin/true";
        r.Message = "Message of task " + std::to_string(id);
        r.LastChangeDate = 82000;
        if (schedule.add() != qv::StoreCode::Ok) std::exit(1);
        for (int i = 1; i <= itemsPerTask; ++i) {
            qv::ScriptingRecord& item = scripting.record();
            item = {};
            item.ID = id;
            item.Sequence = i;
            item.Action = "Send Keystrokes";
            item.Keystrokes = "Hello[Enter]";
            if (scripting.add() != qv::StoreCode::Ok) std::exit(1);
        }
        if (id % 5000 == 0) {
            qv::bench::mustSucceed(store.flush());
            qv::bench::mustSucceed(store.stream());
        }
    }
    qv::bench::mustSucceed(store.flush());
}

// User plus system time in seconds for this process or for its finished children, as who selects.
// For example, 1.6 s of user and 0.5 s of system time add up as 1 s and 1100000 microseconds,
// giving 2.1.
double cpuOf(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall and processor seconds of one piece of work: the machine may be shared, so the ratio is
// printed for both.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

// Processor time is that of the whole process, threads included. The work hands its results back
// through what it captures, and calls may be nested, as importFile does to time the reading inside
// the total.
template <class Work>
Timing timed(Work work) {
    const auto start = Clock::now();
    const double cpu = cpuOf(RUSAGE_SELF);
    work();
    return {secondsSince(start), cpuOf(RUSAGE_SELF) - cpu};
}

// The work happens in another process, so its processor time is read from the children's usage.
// That counts children which have ended and been waited for, which holds here because std::system
// waits. The figures include starting the shell and the tool. A failed command ends the run, since
// a ratio against it would mean nothing.
Timing runCommand(const std::string& command) {
    const auto start = Clock::now();
    const double cpu = cpuOf(RUSAGE_CHILDREN);
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
    return {secondsSince(start), cpuOf(RUSAGE_CHILDREN) - cpu};
}

// Ratios are ours divided by theirs, so above 1 means slower than the anchor: 3.0 s against 1.5 s
// prints 2.00.
void print(const char* what, Timing ours, const char* anchor, Timing theirs) {
    std::printf("  %-8s %.3f s (cpu %.3f s)   %s %.3f s (cpu %.3f s)   ratio %.2f (cpu %.2f)\n",
                what, ours.wall, ours.cpu, anchor, theirs.wall, theirs.cpu, ours.wall / theirs.wall,
                ours.cpu / theirs.cpu);
}

// For SQL that stands inside a double-quoted shell argument: Date becomes \"Date\", the shell
// takes the backslashes away, and sqlite3 receives a quoted identifier. SQL that reaches sqlite3
// through a file must not use this.
std::string quoted(const std::string& name) {
    return "\\\"" + name + "\\\"";
}

struct ImportRun {
    // Covers the whole import, including the reading below, so storing is total minus reading.
    Timing total;
    Timing reading;  // reading and checking the file
    // Whether the import wrote in one transaction, as the import itself reports once begun.
    bool bulk = false;
    double longestStep = 0;  // seconds: how long the progress window may go unanswered
    double finishing = 0;    // seconds finish() took
    double afterCancel = 0;  // seconds the steps after Cancel took (building the keys)
};

// What the import window does: read and check the file, assign by the header, give the date
// and time columns the pictures they were written with, check every value, store.
ImportRun importFile(qv::Store& into, const std::string& file, const qv::DelimitedOperation& op,
                     std::size_t expected,
                     qv::DelimitedImport::Writing writing = qv::DelimitedImport::Writing::Automatic,
                     std::size_t cancelAfter = 0) {
    NoPrompter prompter;
    ImportRun run;
    run.total = timed([&] {
        qv::DelimitedImportFile in;
        // Declared outside the inner timed block because the storing pass still uses it. It comes
        // after the file it was built from, so it is destroyed first.
        std::unique_ptr<qv::ImportAssignment> assignment;
        run.reading = timed([&] {
            std::string problem;
            if (in.open(file, problem) != qv::DelimitedImportFile::Status::Ok) {
                std::fprintf(stderr, "%s\n", problem.c_str());
                std::exit(1);
            }
            assignment = std::make_unique<qv::ImportAssignment>(in, op);
            assignment->autoAssign();  // the export's own date and time pictures
            // An empty text means that the values passed; anything else describes the problem and
            // ends the run.
            problem = assignment->checkValues(true);
            if (!problem.empty()) {
                std::fprintf(stderr, "%s\n", problem.c_str());
                std::exit(1);
            }
        });
        qv::DelimitedImport pass(into, *assignment, true, prompter);
        // The way of writing is set before begin(); bulk() afterwards tells which way is in use,
        // which matters when the choice was automatic.
        pass.setWriting(writing);
        if (!pass.begin()) std::exit(1);
        run.bulk = pass.bulk();
        for (;;) {
            const auto start = Clock::now();
            const bool more = pass.step();
            // The progress window can react between steps but not within one, so the longest step
            // is its worst delay.
            run.longestStep = std::max(run.longestStep, secondsSince(start));
            if (!more) break;
            // A cancelAfter of 0 means no cancelling. The count is looked at between steps, so the
            // import may go somewhat past the limit before it is cancelled.
            if (cancelAfter > 0 && pass.imported() >= cancelAfter) {
                // What the progress window does on Cancel.
                pass.cancel();
                // cancel() does not end the work at once: step() must still be called until it
                // returns false. These steps count both towards the time after Cancel and towards
                // the longest step.
                for (bool windingDown = true; windingDown;) {
                    const auto begun = Clock::now();
                    windingDown = pass.step();
                    run.longestStep = std::max(run.longestStep, secondsSince(begun));
                    run.afterCancel += secondsSince(begun);
                }
                break;
            }
        }
        const auto start = Clock::now();
        pass.finish();
        run.finishing = secondsSince(start);
        // A complete import must have stored exactly the expected number. A cancelled one has to
        // reach its limit but may exceed it: with a limit of 50000, 50400 is accepted. The min
        // covers a limit larger than the file.
        const bool whole = cancelAfter > 0 ? pass.imported() >= std::min(cancelAfter, expected)
                                           : pass.imported() == expected;
        if (!whole || pass.failed()) std::exit(1);
    });
    return run;
}

// Exports one filled store, then imports the file into several others. The order matters: the
// sqlite3 export writes the anchor.csv that the sqlite3 imports read, and the later comparisons
// rely on how many rows the earlier ones left in each store.
void delimited(const std::string& folder, int tasks) {
    NoPrompter prompter;
    const std::string source = folder + "/csv-source";
    std::filesystem::create_directories(source);
    qv::Store store;
    if (store.open(qv::mainStorePath(source), qv::StoreFileKind::Main) != qv::StoreCode::Ok)
        std::exit(1);
    fill(store, tasks, 0);
    const qv::DelimitedOperation& op = qv::delimitedOperation(qv::DelimitedTable::Schedule);

    const std::string file = folder + "/tasks.csv";
    // The timing runs from setting up the export to finish(), so the work at both ends counts as
    // well as the steps.
    const Timing exported = timed([&] {
        qv::DelimitedExport pass(store, op, op.offered, true, prompter);
        if (!pass.begin(file)) std::exit(1);
        while (pass.step()) {
        }
        pass.finish();
    });

    std::string columns;
    for (const auto& column : op.offered) {
        if (!columns.empty()) columns += ",";
        // Drops the four-character prefix of the field name, leaving the column name used in the
        // store's table. A name shorter than four characters would make substr throw.
        columns += quoted(column.field.substr(4));
    }
    // Selects the same offered columns. The header line it writes is why the imports below use
    // --skip 1.
    const Timing sqliteExport =
        runCommand("sqlite3 -csv -header " + qv::mainStorePath(source) + " \"SELECT " + columns +
                   " FROM s ORDER BY Category, Date, Time\" > " + folder + "/anchor.csv");

    const std::string target = folder + "/csv-target";
    std::filesystem::create_directories(target);
    qv::Store into;
    if (into.open(qv::mainStorePath(target), qv::StoreFileKind::Main) != qv::StoreCode::Ok)
        std::exit(1);
    const ImportRun imported = importFile(into, file, op, static_cast<std::size_t>(tasks));
    // Column names without types, escaped for the shell. The same list serves as a table
    // definition and, further down, as the column list of an INSERT.
    std::string create;
    for (const auto& column : op.offered) {
        if (!create.empty()) create += ",";
        create += quoted(column.field.substr(4));
    }
    const Timing sqliteImport =
        runCommand("sqlite3 " + folder + "/anchor.db \"CREATE TABLE t(" + create +
                   ");\" \".import --csv --skip 1 " + folder + "/anchor.csv t\"");

    std::printf("delimited, %d tasks x %zu columns:\n", tasks, op.offered.size());
    // The same import into a copy of the store's table with its thirteen keys, which every
    // add of ours maintains and the plain table above does not have.
    // The store's last writes may still sit in its WAL file, which a file copy leaves behind.
    qv::bench::mustSucceed(store.checkpoint());
    std::filesystem::copy_file(qv::mainStorePath(source), folder + "/keyed.db");
    // The copy brings the table with its keys but also its rows, so these are deleted first,
    // within the measured time. The temporary table exists for one connection only, so all the
    // steps are given to a single sqlite3 call.
    const Timing keyedImport =
        runCommand("sqlite3 " + folder + "/keyed.db \"DELETE FROM s; CREATE TEMP TABLE t(" +
                   create + ");\" \".import --csv --skip 1 " + folder +
                   "/anchor.csv t\" \"INSERT INTO s(" + create + ") SELECT * FROM t;\"");
    // The least SQLite itself needs for rows with those keys: the loose keys dropped, the rows
    // inserted, the keys built again, in one transaction.
    qv::bench::mustSucceed(store.checkpoint());
    std::filesystem::copy_file(qv::mainStorePath(source), folder + "/floor.db");
    {
        // This list goes into a script file that sqlite3 reads directly, so it takes SQL quoting
        // without the shell's backslashes.
        std::string plain;
        for (const auto& column : op.offered)
            plain += (plain.empty() ? "" : ",") + qv::sql::quote(column.field.substr(4));
        std::string drop;
        std::string build;
        for (const auto& key : qv::scheduleTable().keys) {
            // Unique keys stay in place during the insert; the others are dropped before it and
            // built again after it.
            if (key.unique) continue;
            drop += "DROP INDEX " + qv::sql::indexName(qv::scheduleTable(), key) + ";\n";
            build +=
                qv::sql::createIndex(qv::scheduleTable(), key, qv::StoreBackend::Sqlite) + ";\n";
        }
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before sqlite3 reads it. The import into the temporary table comes before
        // BEGIN; dropping the keys, inserting and rebuilding share the transaction.
        std::ofstream(folder + "/floor.sql")
            << "DELETE FROM s;\nCREATE TEMP TABLE t(" << plain << ");\n.import --csv --skip 1 "
            << folder << "/anchor.csv t\nBEGIN;\n"
            << drop << "INSERT INTO s(" << plain << ") SELECT * FROM t;\n"
            << build << "COMMIT;\n";
    }
    const Timing floorImport =
        runCommand("sqlite3 " + folder + "/floor.db < " + folder + "/floor.sql");
    print("export", exported, "sqlite3 .mode csv", sqliteExport);
    print("import", imported.total, "sqlite3 .import", sqliteImport);
    print("import", imported.total, "sqlite3 .import + INSERT into the keyed table", keyedImport);
    print("import", imported.total, "sqlite3 .import + INSERT, loose keys built after",
          floorImport);
    // Storing is the total less the reading, so it includes beginning and finishing the import.
    std::printf(
        "  import (%s): reading and checking the file %.3f s (cpu %.3f s), storing %.3f s "
        "(cpu %.3f s)\n",
        imported.bulk ? "one transaction" : "batches", imported.reading.wall, imported.reading.cpu,
        imported.total.wall - imported.reading.wall, imported.total.cpu - imported.reading.cpu);

    // Both sides of the one-transaction threshold, each import also run the other way.
    const std::string small = folder + "/small.csv";
    {
        std::ifstream in(file);
        std::ofstream out(small);
        std::string line;
        // Starts at 0 and includes the limit to make room for the header: 100000 tasks give 10001
        // lines, the header and 10000 tasks. Cutting at line ends works because fill() puts no
        // line breaks into its texts. The enclosing block closes the file before it is imported.
        for (int n = 0; n <= tasks / 10 && std::getline(in, line); ++n) out << line << "\n";
    }
    const std::string other = folder + "/csv-other";
    std::filesystem::create_directories(other);
    qv::Store second;
    if (second.open(qv::mainStorePath(other), qv::StoreFileKind::Main) != qv::StoreCode::Ok)
        std::exit(1);
    const auto side = [&](const std::string& what, const ImportRun& automatic,
                          const ImportRun& forced) {
        std::printf(
            "  %-22s %-15s %.3f s (cpu %.3f s, step <= %.0f ms)   %-15s %.3f s (cpu "
            "%.3f s, step <= %.0f ms)\n",
            what.c_str(), automatic.bulk ? "one transaction" : "batches", automatic.total.wall,
            automatic.total.cpu, automatic.longestStep * 1000,
            forced.bulk ? "one transaction" : "batches", forced.total.wall, forced.total.cpu,
            forced.longestStep * 1000);
    };
    std::printf("  import: longest step %.0f ms\n", imported.longestStep * 1000);
    std::printf("import, automatic choice beside the other way:\n");
    const std::size_t all = static_cast<std::size_t>(tasks);
    const std::size_t tenth = all / 10;
    // Batches are forced here because the automatic import above already filled the other empty
    // store. Both stores now hold the same number of tasks.
    const ImportRun full = importFile(second, file, op, all, qv::DelimitedImport::Writing::Batches);
    side(std::to_string(all) + " into an empty table", imported, full);
    // Each side adds a tenth to a store that already holds the full number, so with 100000 tasks
    // 10000 are added to 100000.
    const ImportRun smallAuto = importFile(into, small, op, tenth);
    const ImportRun smallBulk =
        importFile(second, small, op, tenth, qv::DelimitedImport::Writing::OneTransaction);
    side(std::to_string(tenth) + " into " + std::to_string(all), smallAuto, smallBulk);
    // Both stores have grown by the same tenth, so this pair starts level too, at 110000 tasks for
    // a run of 100000.
    const ImportRun againAuto = importFile(into, file, op, all);
    const ImportRun againBulk =
        importFile(second, file, op, all, qv::DelimitedImport::Writing::OneTransaction);
    side(std::to_string(all) + " into " + std::to_string(all + tenth), againAuto, againBulk);
    // Cancel half-way through a one-transaction import: the keys are built before the window
    // can close.
    const std::string third = folder + "/csv-third";
    std::filesystem::create_directories(third);
    qv::Store cancelled;
    if (cancelled.open(qv::mainStorePath(third), qv::StoreFileKind::Main) != qv::StoreCode::Ok)
        std::exit(1);
    // Uses a store of its own, since a cancelled import would upset the row counts above. With
    // fewer than two tasks the half is 0, which means no cancelling.
    const ImportRun half =
        importFile(cancelled, file, op, all, qv::DelimitedImport::Writing::Automatic, all / 2);
    std::printf(
        "  cancelled half-way (%s): %.0f ms of steps after Cancel (longest step of the run "
        "%.0f ms), then finishing %.0f ms\n",
        half.bulk ? "one transaction" : "batches", half.afterCancel * 1000, half.longestStep * 1000,
        half.finishing * 1000);
}

// Sends a filled store to a file, copies the same two tables with sqlite3 for comparison, then
// receives the file into an empty store. The receive needs the file the send has finished.
void synchronisation(const std::string& folder, int tasks, int items) {
    NoPrompter prompter;
    const std::string source = folder + "/sync-source";
    std::filesystem::create_directories(source);
    qv::Store store;
    if (store.open(qv::mainStorePath(source), qv::StoreFileKind::Main) != qv::StoreCode::Ok)
        std::exit(1);
    fill(store, tasks, items);

    const std::string file = folder + "/bench.SYN";
    double longestStep = 0;
    double finishing = 0;
    const Timing sent = timed([&] {
        qv::SyncSend pass(store, prompter);
        if (!pass.begin(file)) std::exit(1);
        for (bool more = true; more;) {
            const auto start = Clock::now();
            more = pass.step();
            longestStep = std::max(longestStep, secondsSince(start));
        }
        // Timed apart from the steps because finish() is a single call; its time is still part of
        // the send's total.
        const auto start = Clock::now();
        if (!pass.finish(false)) std::exit(1);
        finishing = secondsSince(start);
    });
    // WHERE 0 selects no rows, so CREATE TABLE AS makes empty tables with the column names but no
    // keys. The anchor is therefore a plain copy of the rows, without the cost of building keys.
    const Timing anchor = runCommand(
        "sqlite3 " + qv::mainStorePath(source) + " \"ATTACH '" + folder +
        "/anchor.SYN' AS f; CREATE TABLE f.s AS SELECT * FROM main.s WHERE 0; CREATE TABLE "
        "f.scr AS SELECT * FROM main.Script WHERE 0; INSERT INTO f.s SELECT * FROM main.s; "
        "INSERT INTO f.scr SELECT * FROM main.Script;\"");

    const std::string target = folder + "/sync-target";
    std::filesystem::create_directories(target);
    qv::Store into;
    if (into.open(qv::mainStorePath(target), qv::StoreFileKind::Main) != qv::StoreCode::Ok)
        std::exit(1);
    const Timing received = timed([&] {
        qv::SyncReceive pass(into, prompter);
        if (!pass.begin(file)) std::exit(1);
        while (pass.step()) {
        }
        pass.finish();
        // The target store starts empty, so every task sent must count as added; any other number
        // means that the file or the receive went wrong.
        if (pass.added() != tasks) std::exit(1);
    });
    std::printf("synchronisation, %d tasks with %d script items:\n", tasks, tasks * items);
    print("send", sent, "sqlite3 ATTACH + INSERT SELECT", anchor);
    std::printf("  send: longest step %.0f ms, finishing (to-dos, keys, commit) %.0f ms\n",
                longestStep * 1000, finishing * 1000);
    std::printf("  receive into an empty store %.3f s (cpu %.3f s)\n", received.wall, received.cpu);
}

}  // namespace

// Arguments are taken by position, so giving the third means giving the first two. Text that is
// not a number is read as 0 by atoi.
int main(int argc, char** argv) {
    const int tasks = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int syncTasks = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int items = argc > 3 ? std::atoi(argv[3]) : 5;
    // The process number in the name keeps runs that go on at the same time out of each other's
    // files.
    const std::string folder = (std::filesystem::temp_directory_path() /
                                ("qv-exchange-bench-" + std::to_string(::getpid())))
                                   .string();
    std::filesystem::create_directories(folder);
    delimited(folder, tasks);
    synchronisation(folder, syncTasks, items);
    // Both measurements have returned by now, so their stores are closed before the files are
    // removed.
    std::filesystem::remove_all(folder);
    return 0;
}
