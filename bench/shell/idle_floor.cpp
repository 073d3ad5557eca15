// The floor of idle cost: a bare Qt window whose timer fires every 1.25 s and does nothing,
// measured beside the program by idle_benchmark.sh.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Idle floor");
    window.resize(400, 300);
    window.show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start(1250);
    return app.exec();
}
