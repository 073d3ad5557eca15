// qvmsg: shows the message text given as its argument in a window of its own; Quillvane starts
// it for due messages when the external message program is chosen in Setup.
#include <QApplication>
#include <cstdio>

#include "external_message_window.h"

int main(int argc, char** argv) {
    // The text is taken before Qt sees the command line: Qt would remove arguments that look
    // like its own options ("-style", "-title", ...), and a message may well start that way.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    // The usage needs no display: it is settled before the application starts.
    if (qv::asksForUsage(arguments)) {
        std::fputs(qv::kQvmsgUsage, stdout);
        return 0;
    }
    if (arguments.isEmpty() || arguments == QStringList{QStringLiteral("--")}) {
        std::fputs(qv::kQvmsgUsage, stderr);
        return 2;
    }
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    qv::ExternalMessageWindow window(qv::messageTextFromArguments(arguments));
    window.show();
    return app.exec();
}
