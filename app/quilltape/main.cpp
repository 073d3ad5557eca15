// quilltape: the macro editor. With a file (or "edit=FILE") it opens that macro, otherwise it
// asks for one; --record and --play work on the desktop without a window.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

#include "core/ini_file.h"
#include "journal_commands.h"
#include "macroedit/macro_command_line.h"
#include "macroedit/macro_editor.h"
#include "macroedit/ui/edit_macro_window.h"
#include "macroedit/ui/quilltape_main_window.h"
#include "platform/qt/qt_prompter.h"

int main(int argc, char** argv) {
    // The arguments are read before Qt sees them: a path may look like one of Qt's options.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const qv::QuilltapeOptions options = qv::parseQuilltapeArgs(args);
    int qtArgc = 1;
    using Mode = qv::QuilltapeOptions::Mode;
    switch (options.mode) {
        case Mode::Help:
            std::fputs(qv::quilltapeUsage().c_str(), stdout);
            return 0;
        case Mode::Invalid:
            std::fprintf(stderr, "quilltape: %s\n%s", options.error.c_str(),
                         qv::quilltapeUsage().c_str());
            return 2;
        case Mode::Record: {
            QCoreApplication app(qtArgc, argv);
            return qv::recordMacroCommand(options.path);
        }
        case Mode::Play: {
            QCoreApplication app(qtArgc, argv);
            return qv::playMacroCommand(options.path, options.speed);
        }
        case Mode::Edit:
            break;
    }
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilltape"));
    qv::QtPrompter prompter;
    qv::IniFile settings(qv::quilltapeSettingsPath());
    qv::QuilltapeMainWindow frame(prompter, settings);
    frame.editor()->makeRecorder = [] { return qv::openSystemInputRecorder(); };
    frame.editor()->makePlayer = [] { return qv::openSystemInputPlayer(); };
    if (!frame.start(options.path)) return 1;
    return app.exec();
}
