// Quillvane: the scheduler's main program.
#include <QApplication>
#include <QMessageBox>
#include <string>
#include <vector>

#include "core/data_folder.h"
#include "platform/qt/unix_signal_quit.h"
#include "shell/ui/main_frame.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string dataFolder = qv::resolveDataFolder(qv::dataOptionFromArgs(args));

    QApplication app(argc, argv);
    QApplication::setApplicationName("quillvane");
    QApplication::setApplicationDisplayName("Quillvane");

    const auto entered = qv::enterDataFolder(dataFolder);
    if (!entered.error.empty()) {
        QMessageBox::critical(nullptr, "Quillvane", QString::fromStdString(entered.error));
        return 1;
    }

    qv::UnixSignalQuit signalQuit;
    qv::MainFrame frame;
    QObject::connect(&signalQuit, &qv::UnixSignalQuit::terminationRequested, &frame,
                     [&frame](int) { frame.close(); });
    frame.show();
    return app.exec();
}
