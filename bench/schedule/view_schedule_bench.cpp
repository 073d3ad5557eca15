// How "View Schedule" copes with a large schedule: fills a store with 100,000 tasks (or the
// count given), opens the list on "All by Date" and prints the time to the first screen, the
// time to scroll to the last row and back, a jump to the middle, and the memory the list added.
// With "history" as second argument all but one task in a hundred are completed (history
// records) and the list shows active tasks only: the filter then reads past the hidden rows.
// The same on PostgreSQL afterwards when a server is given ("--server CONNECTION" or
// QV_TEST_PG), with the two first-screen figures side by side.
//   schedule_bench_view_schedule [--server CONNECTION] [TASKS [history]]
//   (QT_QPA_PLATFORM=offscreen works)
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTableView>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_backends.h"
#include "bench_support.h"
#include "benchmark_tasks.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "schedule/ui/browse_schedule.h"
#include "schedule/ui/schedule_windows.h"
#include "store/table.h"

namespace {

using qv::bench::DefaultAnswers;
using qv::bench::residentKb;

void press(QWidget* target, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Fills the store, opens the list, prints the figures under the backend's name and returns the
// time to the first screen in ms (negative when the store could not be filled).
double measure(const qv::bench::BenchStore& where, int count, bool history) {
    const std::string folder = "/tmp/qv-bench-view-schedule-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    qv::Store store;
    if (where.open(store) != qv::StoreCode::Ok ||
        !qv::bench::fillBenchmarkTasks(store, count, history)) {
        std::fprintf(stderr, "cannot fill the %s store\n", where.name());
        return -1;
    }
    std::printf("%s, tasks: %d%s\n", where.name(), count,
                history ? ", 99% history, active only" : "");

    qv::Settings settings;
    settings.FullSchedule = true;
    settings.ActiveOnly = history;
    const qv::SystemClock clock;
    DefaultAnswers prompter;
    qv::ScheduleWindows windows(
        {store, prompter, settings, clock, folder, nullptr, folder + "/POSITION.INI", nullptr});
    QApplication::processEvents();
    const long before = residentKb();

    QElapsedTimer timer;
    timer.start();
    qv::BrowseScheduleWindow* list = windows.BrowseSchedule();
    if (!list) return -1;
    QApplication::processEvents();
    const double opened = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const int rows = list->model()->rows();

    QTableView* table = list->view()->table();
    timer.restart();
    press(table, Qt::Key_End);
    QApplication::processEvents();
    const double toLast = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const auto* lastRecord = list->highlightedRecord<qv::ScheduleRecord>();
    const int last = lastRecord ? lastRecord->ID : 0;
    const int lastDate = lastRecord ? lastRecord->Date : 0;

    timer.restart();
    press(table, Qt::Key_Home);
    QApplication::processEvents();
    const double toFirst = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    list->model()->moveToFraction(0.5);
    QApplication::processEvents();
    const double toMiddle = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    timer.restart();
    for (int i = 0; i < 100; ++i) press(table, Qt::Key_PageDown);
    QApplication::processEvents();
    const double pages = static_cast<double>(timer.nsecsElapsed()) / 1e6 / 100;
    const long after = residentKb();

    std::printf("first screen of \"All by Date\" (%d rows): %.1f ms\n", rows, opened);
    std::printf("scroll to the last row (task %d, day %d): %.1f ms\n", last, lastDate, toLast);
    std::printf("back to the first row: %.1f ms\n", toFirst);
    std::printf("jump to the middle: %.1f ms\n", toMiddle);
    std::printf("page down, mean of 100: %.2f ms\n", pages);
    std::printf("memory growth: %.1f MB\n", static_cast<double>(after - before) / 1024.0);
    delete list;
    std::filesystem::remove_all(folder);
    return opened;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qv::bench::takeServerArgument(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const bool history = argc > 2 && std::string(argv[2]) == "history";
    const std::string folder = "/tmp/qv-bench-view-schedule-store-" + std::to_string(getpid());
    const double lite = measure(*qv::bench::BenchStore::sqlite(folder), count, history);
    if (lite < 0) return 1;
    double pg = -1;
    if (qv::bench::serverGiven()) {
        auto server = qv::bench::BenchStore::postgres();
        if (server && (pg = measure(*server, count, history)) < 0) return 1;
    }
    qv::bench::printPair("first screen of \"All by Date\"", lite, pg, "ms", "under 300 ms");
    return 0;
}
