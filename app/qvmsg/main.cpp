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
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    if (arguments.isEmpty()) {
        std::fputs("usage: qvmsg \"message text\"\n", stderr);
        return 2;
    }
    qv::ExternalMessageWindow window(qv::messageTextFromArguments(arguments));
    window.show();
    return app.exec();
}
