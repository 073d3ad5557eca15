// How the log viewer copes with a large log: writes a log of the given size, opens it in the
// View Log window and prints the load time, the longest pause of the event loop while loading
// (how long the window could not answer), the time until the first screen of lines is painted,
// and the memory used against the file's size.
// Targets: whole load under 1 s, first screen under 0.3 s, memory at most 1.5 x the file.
//   shell_bench_view_log [MEGABYTES]      (QT_QPA_PLATFORM=offscreen works)
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListView>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "messaging/ui/view_log.h"
#include "platform/prompter.h"

namespace {

using qv::bench::DefaultAnswers;
using qv::bench::residentKb;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const long megabytes = argc > 1 ? std::atol(argv[1]) : 100;
    const std::string path = "/tmp/qv-bench-view-log.LOG";
    {
        std::ofstream out(path, std::ios::binary);
        const std::string line =
            "DEC 14,2026 2:00 PM   Script                        Send Keystrokes"
            "                                   \r\n";
        const long lines = megabytes * 1024 * 1024 / static_cast<long>(line.size());
        for (long i = 0; i < lines; ++i) out << line;
    }
    const long before = residentKb();
    DefaultAnswers prompter;
    QElapsedTimer total;
    QElapsedTimer sinceTick;
    qint64 longestPause = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout,
                     [&] { longestPause = std::max(longestPause, sinceTick.restart()); });
    total.start();
    sinceTick.start();
    probe.start();
    qv::ViewLogWindow window(prompter, path);
    // The first screen: the first paint of the list with lines in it.
    qint64 firstScreen = -1;
    class FirstPaint final : public QObject {
      public:
        FirstPaint(QListView* list, QElapsedTimer& clock, qint64& at)
            : list_(list), clock_(clock), at_(at) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && at_ < 0 && list_->model()->rowCount() > 0)
                at_ = clock_.elapsed();
            return false;
        }

      private:
        QListView* list_;
        QElapsedTimer& clock_;
        qint64& at_;
    } firstPaint(window.list(), total, firstScreen);
    window.list()->viewport()->installEventFilter(&firstPaint);
    window.show();
    QObject::connect(&window, &qv::ViewLogWindow::loadFinished, &app, &QCoreApplication::quit);
    app.exec();
    const qint64 loaded = total.elapsed();
    const double fileMb =
        static_cast<double>(QFileInfo(QString::fromStdString(path)).size()) / (1024.0 * 1024.0);
    const double memoryMb = (residentKb() - before) / 1024.0;
    std::printf(
        "%ld MB log: %zu lines loaded in %lld ms (target under 1000); first screen painted after "
        "%lld ms (target under 300); longest event-loop pause %lld ms; memory +%.1f MB = %.2f x "
        "the file (target at most 1.5)\n",
        megabytes, window.lines().size(), static_cast<long long>(loaded),
        static_cast<long long>(firstScreen), static_cast<long long>(longestPause), memoryMb,
        memoryMb / fileMb);
    std::remove(path.c_str());
    return 0;
}
