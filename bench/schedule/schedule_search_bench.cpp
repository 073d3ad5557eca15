// How the schedule search copes with a large schedule: fills a store with 100,000 tasks (or the
// count given) and prints the time of a search for one field value over every task (Category
// equals, Description contains), of a Select of the matches into the tag file, of a search
// within that selection, and of clearing the selection; the Select is timed once more with the
// progress window the program shows.
//   schedule_bench_search [TASKS]      (QT_QPA_PLATFORM=offscreen works)
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "benchmark_tasks.h"
#include "platform/qt/progress_window.h"
#include "schedule/schedule_browsing.h"
#include "schedule/schedule_search.h"
#include "store/table.h"

namespace {

qv::SearchField field(const char* name, qv::SearchKind kind, int type, std::string value) {
    return {name, kind, type, std::move(value), std::int64_t{0}, "T3"};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string folder = "/tmp/qv-bench-schedule-search";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    qv::Store store;
    qv::Store tagStore;
    if (store.open(qv::mainStorePath(folder), qv::StoreFileKind::Main) != qv::StoreCode::Ok ||
        !qv::bench::fillBenchmarkTasks(store, count) ||
        tagStore.open(qv::scheduleTagFilePath(folder), qv::StoreFileKind::Tag) !=
            qv::StoreCode::Ok) {
        std::fprintf(stderr, "cannot fill the store in %s\n", folder.c_str());
        return 1;
    }
    // The search reads through a connection of its own, as the search window does.
    qv::Store scan;
    if (scan.open(qv::mainStorePath(folder), qv::StoreFileKind::Main) != qv::StoreCode::Ok)
        return 1;
    qv::ScheduleTable tasks(scan);
    qv::TagFile tags(tagStore, [](const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::exit(1);
    });
    if (tasks.open() != qv::StoreCode::Ok || tags.open() != qv::StoreCode::Ok) return 1;
    std::printf("tasks: %d\n", count);

    const qv::TableDescriptor& table = qv::scheduleTable();
    const qv::RecordQuery home(
        table, {field("SCH:Category", qv::SearchKind::String, qv::kMatchEquals, "home")});
    const qv::RecordQuery contains(
        table, {field("SCH:Description", qv::SearchKind::String, qv::kMatchContains, "TASK 4242")});
    qv::NoProgress quiet;
    QElapsedTimer timer;

    auto searchAll = [&](const char* what, const qv::RecordQuery& query, bool within) {
        timer.start();
        qv::ScheduleSearchPass pass(tasks, tags, query, within);
        pass.useOwnConnection();
        long matches = 0;
        pass.begin(quiet);
        while (pass.next(quiet)) ++matches;
        pass.end(quiet);
        std::printf("search %-36s %6ld matches  %7.1f ms\n", what, matches,
                    static_cast<double>(timer.nsecsElapsed()) / 1e6);
    };
    searchAll("Category equals \"home\"", home, false);
    searchAll("Description contains \"task 4242\"", contains, false);

    auto select = [&](const char* what, const qv::RecordQuery& query,
                      qv::ProgressReport& progress) {
        timer.start();
        qv::ScheduleSearchPass pass(tasks, tags, query, false);
        pass.useOwnConnection();
        const qv::MarkOutcome outcome = qv::markMatches(pass, tags, true, progress);
        std::printf("select %-36s %6lld tagged   %7.1f ms\n", what,
                    static_cast<long long>(outcome.matched),
                    static_cast<double>(timer.nsecsElapsed()) / 1e6);
    };
    select("Category equals \"home\"", home, quiet);
    searchAll("within the selection: contains", contains, true);

    timer.start();
    qv::bench::mustSucceed(tags.clearAllTags(qv::kScheduleTagTable, quiet));
    std::printf("clear the selection (quick)                    %7.1f ms\n",
                static_cast<double>(timer.nsecsElapsed()) / 1e6);

    qv::ProgressWindow window;
    select("Category equals (progress window)", home, window);
    return 0;
}
