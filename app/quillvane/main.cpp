// Quillvane: the scheduler's main program.
#include <QApplication>
#include <QMessageBox>
#include <iostream>
#include <string>
#include <vector>

#include "core/data_folder.h"
#include "platform/dbus/single_instance.h"
#include "platform/qt/unix_signal_quit.h"
#include "quillvane_program.h"
#include "schedule/task_tables.h"
#include "script/script_files.h"
#include "shell/startup_options.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Answered before any display is opened or folder created.
    if (const qv::CommandLineAnswer answer = qv::checkCommandLine(args);
        answer.kind != qv::CommandLineAnswer::Kind::Run) {
        (answer.kind == qv::CommandLineAnswer::Kind::Refuse ? std::cerr : std::cout) << answer.text;
        return answer.exitCode;
    }
    const std::string dataFolder = qv::resolveDataFolder(qv::dataOptionFromArgs(args));

    // Deleting, completing and copying tasks carry their script items through these passes.
    qv::ScriptFileTaskItems scriptItems;
    qv::setTaskScriptItems(&scriptItems);

    QApplication app(argc, argv);
    QApplication::setApplicationName("quillvane");
    // The frame lives on in the tray when its window is hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    const auto entered = qv::enterDataFolder(dataFolder);
    if (!entered.error.empty()) {
        std::cerr << "quillvane: " << entered.error << std::endl;
        QMessageBox::critical(nullptr, "Quillvane", QString::fromStdString(entered.error));
        return 1;
    }

    // A second start on the folder hands over to the running program.
    qv::SingleInstance instance(entered.path);
    std::string claimError;
    switch (instance.claim(&claimError)) {
        case qv::SingleInstance::Claim::First:
            break;
        case qv::SingleInstance::Claim::AlreadyRunning:
            if (!instance.activateRunning())
                std::cerr << "quillvane: already running on " << entered.path << std::endl;
            return 0;
        case qv::SingleInstance::Claim::Failed:
            std::cerr << "quillvane: " << claimError << std::endl;
            QMessageBox::critical(nullptr, "Quillvane", QString::fromStdString(claimError));
            return 1;
    }

    qv::UnixSignalQuit signalQuit;
    qv::QuillvaneProgram program(qv::parseStartupOptions(args), entered.path);
    QObject::connect(&signalQuit, &qv::UnixSignalQuit::terminationRequested, &program,
                     [&program](int) { program.requestClose(); });
    if (const int failed = program.start(); failed != 0) return failed;
    const int status = app.exec();
    return status != 0 ? status : program.exitStatus();
}
