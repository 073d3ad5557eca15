// A helper of bench_keys_windows: shows N windows titled "Bench Window 0".."N-1" on whatever
// platform Qt is given, prints "ready" once all are shown and runs until it is ended.
#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 0; i < count; ++i) {
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(QString("Bench Window %1").arg(i));
        window->resize(80, 40);
        window->show();
        windows.push_back(std::move(window));
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
