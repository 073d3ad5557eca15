// Prints how long the schedule report in date order takes over a store of many tasks: reading
// the rows, laying them out and painting the first page, painting every page into a PDF, and
// the report preview until its first page shows. Figures only.
//   report_bench [tasks=10000]   (QT_QPA_PLATFORM=offscreen without a display)
#include <time.h>
#include <QApplication>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "exchange/schedule_reports.h"
#include "exchange/ui/report_preview_window.h"
#include "store/open_table.h"
#include "store/table_catalog.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's processor time: on a machine shared with other work the wall-clock figures
// grow with the load, these do not.
double cpuSeconds() {
    // This clock adds up the processor time of all the process's threads, so the cpu figure can
    // exceed the wall-clock one when work runs in parallel. Seconds and nanoseconds join into one
    // number: 2 s and 500000000 ns give 2.5.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Both clocks start when the object is made, so assigning a fresh Timer() restarts the
// measurement. text() reads the clocks without stopping them; a second call gives the time since
// the same start.
struct Timer {
    Clock::time_point wall = Clock::now();
    double cpu = cpuSeconds();
    // "  1.234 s (cpu  1.100 s)"
    std::string text() const {
        char line[64];
        std::snprintf(line, sizeof line, "%7.3f s (cpu %6.3f s)", secondsSince(wall),
                      cpuSeconds() - cpu);
        return line;
    }
};

// Adds tasks with the IDs 1 to `tasks`, then the 17 categories they name. The values depend on the
// ID alone, so runs with the same count report on the same rows. A failed open or add ends the
// program, since figures over a partly filled store would mislead.
void fill(qv::Store& store, int tasks) {
    qv::bench::DefaultAnswers prompter;
    qv::Table<qv::ScheduleRecord> schedule(store);
    if (!qv::OpenTable(schedule, prompter).ok()) std::exit(1);
    qv::bench::mustSucceed(store.stream());
    for (int id = 1; id <= tasks; ++id) {
        qv::ScheduleRecord& r = schedule.record();
        r = {};
        r.ID = id;
        // Every third task is "Both" and gets a command further down; the others keep the command
        // empty. ID 3 has a command, ID 4 has none.
        r.TaskType = id % 3 ? "Display Message" : "Both";
        r.Category = "Category " + std::to_string(id % 17);
        r.Description = "Task number " + std::to_string(id);
        r.ScheduleType = "Day of Week";
        r.Monday = 1;
        r.Friday = id % 2;
        r.Every = 1;
        r.EveryType = "day(s)";
        // The dates repeat after 3650 IDs. With the default 10000 tasks each date holds two or
        // three of them, so the report in date order also meets equal dates.
        r.Date = 82000 + id % 3650;
        r.Time = 1 + (id * 6000) % qv::kHundredthsPerDay;
        r.LastRunDate = r.Date - 7;
        r.LastRunTime = r.Time;
        r.Alarm = id % 5 == 0;
        r.Command = id % 3 ? "" : "/usr/bin/backup-tool --all /srv/data";
        r.Message = "Message of task " + std::to_string(id) + ": remember to look at the list.";
        if (schedule.add() != qv::StoreCode::Ok) std::exit(1);
        // Rows are flushed in batches of 5000. With 12000 tasks this happens at 5000 and 10000,
        // and the flush after the loop takes the last 2000.
        if (id % 5000 == 0) {
            qv::bench::mustSucceed(store.flush());
            qv::bench::mustSucceed(store.stream());
        }
    }
    qv::bench::mustSucceed(store.flush());
    qv::Table<qv::CategoriesRecord> categories(store);
    if (!qv::OpenTable(categories, prompter).ok()) std::exit(1);
    // The same names that id % 17 gives above, 0 to 16; the two numbers have to change together.
    for (int c = 0; c < 17; ++c) {
        categories.record().Category = "Category " + std::to_string(c);
        if (categories.add() != qv::StoreCode::Ok) std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin while it is constructed.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi turns text that is no number into 0; fill then adds the categories but no tasks.
    const int tasks = argc > 1 ? std::atoi(argv[1]) : 10000;
    const auto folder =
        std::filesystem::temp_directory_path() / ("qv-report-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    qv::Store store;
    if (store.open(qv::mainStorePath(folder.string()), qv::StoreFileKind::Main) !=
        qv::StoreCode::Ok)
        return 1;
    fill(store, tasks);
    qv::bench::DefaultAnswers prompter;
    qv::NoProgress progress;
    const qv::ReportDefinition definition = qv::scheduleReportDefinition();

    Timer timer;
    const qv::ReportRows rows =
        qv::scheduleReportRows(store, prompter, qv::ScheduleKey::KeyDate, "d3", progress);
    const std::string read = timer.text();
    std::printf("tasks %d, rows %zu\n", tasks, rows.rows.size());
    std::printf("rows read:                      %s\n", read.c_str());

    const QString pdf = QString::fromStdString((folder / "schedule.pdf").string());
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        timer = Timer();
        const qv::ReportLayout layout(definition, rows.rows, writer);
        const std::string measured = timer.text();
        // Declared after the writer and so destroyed before it: a painter must end while its
        // device still exists.
        QPainter painter(&writer);
        layout.paintPage(painter, 0);
        std::printf("layout (every row measured):    %s\n", measured.c_str());
        // The timer has run on since before the layout, so this figure includes the measuring of
        // the rows.
        std::printf("first page rendered (PDF):      %s after the rows\n", timer.text().c_str());
        std::printf("pages:                          %7d\n", layout.pageCount());
    }
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        timer = Timer();
        const int pages = qv::renderReport(definition, rows.rows, writer);
        std::printf("all pages rendered (PDF):       %s, %d pages, %lld kB\n", timer.text().c_str(),
                    pages,
                    static_cast<long long>(std::filesystem::file_size(pdf.toStdString()) / 1024));
    }
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString((folder / "printer.pdf").string()));
        timer = Timer();
        const int pages = qv::renderReport(definition, rows.rows, printer);
        std::printf("all pages rendered (QPrinter):  %s, %d pages\n", timer.text().c_str(), pages);
    }
    {
        // The built-in preview lays the report out and paints only the page it shows.
        std::string shown;
        timer = Timer();
        // Runs inside the event loop of showReportPreview. It hands itself to the next timer, so
        // it needs a name and is captured by reference; poll, shown and timer all outlive that
        // loop.
        std::function<void()> poll;
        poll = [&] {
            auto* preview =
                qobject_cast<qv::ReportPreviewWindow*>(QApplication::activeModalWidget());
            // No modal window yet, or one of another type, gives a null pointer here. The check
            // repeats after about 1 ms, which also limits how fine the first-page figure is.
            if (preview == nullptr || !preview->isVisible()) {
                QTimer::singleShot(1, poll);
                return;
            }
            shown = timer.text();
            timer = Timer();
            preview->lastPage();
            std::printf("built-in preview, first page:   %s after the rows\n", shown.c_str());
            std::printf("built-in preview, last page:    %s after the first (%s)\n",
                        timer.text().c_str(),
                        preview->pageIndicator()->text().toStdString().c_str());
            // Closes the dialog, which lets showReportPreview return and main go on.
            preview->reject();
        };
        // Queued before the preview opens, because the call below holds main until the dialog is
        // closed.
        QTimer::singleShot(0, poll);
        qv::showReportPreview(definition, rows.rows, prompter, nullptr);
    }
    std::printf("resident memory:                %7ld kB\n", qv::bench::residentKb());
    if (!qEnvironmentVariableIsSet("QV_KEEP_BENCH_FILES"))
        std::filesystem::remove_all(folder);
    else
        std::printf("files kept in %s\n", folder.c_str());
    return 0;
}
