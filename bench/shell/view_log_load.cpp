// How the log viewer copes with a large log: writes a log of the given size, opens it in the
// View Log window and prints the load time, the longest pause of the event loop while loading
// (how long the window could not answer) and the memory used.
//   shell_bench_view_log [MEGABYTES]      (QT_QPA_PLATFORM=offscreen works)
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "messaging/ui/view_log.h"
#include "platform/prompter.h"

namespace {

class DefaultAnswers final : public qv::Prompter {
  public:
    int ask(const qv::MessageBoxRequest& request) override {
        std::printf("box: %s\n", request.text.c_str());
        return request.defaultButton;
    }
};

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
    }
    return 0;
}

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
    window.show();
    QObject::connect(&window, &qv::ViewLogWindow::loadFinished, &app, &QCoreApplication::quit);
    app.exec();
    std::printf(
        "%ld MB log: %zu lines loaded in %lld ms; longest event-loop pause %lld ms; "
        "memory +%.1f MB\n",
        megabytes, window.lines().size(), static_cast<long long>(total.elapsed()),
        static_cast<long long>(longestPause), (residentKb() - before) / 1024.0);
    std::remove(path.c_str());
    return 0;
}
