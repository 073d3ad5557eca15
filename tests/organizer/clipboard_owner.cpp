// A clipboard owner for the desktop tests: puts one offer on the CLIPBOARD selection and
// keeps it there until ended.
//   clipboard_owner [--secret] [--image] [--hang] [--primary] TEXT
// --secret  marks the text as a password manager does (x-kde-passwordManagerHint: secret)
// --image   offers only an image, no text
// --hang    stops answering requests once the offer is made (an owner that never answers)
// --primary offers the text on the PRIMARY selection instead
// Prints "ready" once the selection is owned.
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool secret = args.removeAll("--secret") > 0;
    const bool image = args.removeAll("--image") > 0;
    const bool hang = args.removeAll("--hang") > 0;
    const bool primary = args.removeAll("--primary") > 0;
    auto* data = new QMimeData;
    if (image) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        data->setImageData(picture);
    } else {
        data->setText(args.join(' '));
    }
    if (secret) data->setData("x-kde-passwordManagerHint", "secret");
    QGuiApplication::clipboard()->setMimeData(
        data, primary ? QClipboard::Selection : QClipboard::Clipboard);
    QTimer::singleShot(0, [hang] {
        std::printf("ready\n");
        std::fflush(stdout);
        if (hang) {
            for (;;) ::pause();
        }
    });
    return app.exec();
}
