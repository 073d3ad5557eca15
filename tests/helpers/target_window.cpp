// A target window for desktop tests: a title, a line edit and a button; reports on stdout.
// Options and commands are described in this folder's CMakeLists.txt.
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <unistd.h>
#include <cstdio>
#include <string>

namespace {

// Shows one window that a test drives through pipes: command lines come in on stdin, answers and
// events go out on stdout, one line each. main builds the window from the options and enters the
// Qt event loop, where a socket notifier gathers stdin bytes into lines and hands them to
// TargetWindow::command. Output goes through say, which flushes at once because stdout into a pipe
// is normally block-buffered and a waiting reader would see nothing. Click, key and close reports
// share the stream with command answers, so a reader can meet them in between.
void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

struct Options {
    QString caption = QStringLiteral("Quillvane Target");
    QString button = QStringLiteral("Connect");
    QString text;
    bool printOnClose = false;
    bool reportKeys = false;
};

// Starts at 1 to skip the program name. A value option in last place fails hasValue and is
// ignored, as an unknown option is; the word after a value option is taken as it stands, even if
// it begins with dashes.
Options parseOptions(const QStringList& args) {
    Options options;
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--caption" && hasValue) {
            options.caption = args[++i];
        } else if (arg == "--button" && hasValue) {
            options.button = args[++i];
        } else if (arg == "--text" && hasValue) {
            options.text = args[++i];
        } else if (arg == "--print-on-close") {
            options.printOnClose = true;
        } else if (arg == "--report-keys") {
            options.reportKeys = true;
        }
    }
    return options;
}

class TargetWindow : public QWidget {
  public:
    explicit TargetWindow(const Options& options) : printOnClose_(options.printOnClose) {
        setWindowTitle(options.caption);
        auto* layout = new QVBoxLayout(this);
        edit_ = new QLineEdit(options.text, this);
        edit_->setObjectName("entry");
        button_ = new QPushButton(options.button, this);
        layout->addWidget(edit_);
        layout->addWidget(button_);
        connect(button_, &QPushButton::clicked, this, [] { say("clicked"); });
        resize(360, 120);
    }

    void command(const QString& line) {
        if (line == "text") {
            say("text: " + edit_->text());
        } else if (line.startsWith("caption ")) {
            // Drops the eight characters of "caption ", so "caption New" sets "New".
            setWindowTitle(line.mid(8));
            say("ok");
        } else if (line == "focus") {
            say(isActiveWindow() ? "focus: yes" : "focus: no");
        } else if (line == "button") {
            // Relative to the window's own top left corner, not to the screen.
            const QPoint centre = button_->mapTo(this, button_->rect().center());
            say(QStringLiteral("button %1 %2").arg(centre.x()).arg(centre.y()));
        } else if (line == "quit") {
            close();
        }
    }

    void focusEntry() { edit_->setFocus(); }

  protected:
    void closeEvent(QCloseEvent* event) override {
        if (printOnClose_) say("text: " + edit_->text());
        QWidget::closeEvent(event);
    }

  private:
    QLineEdit* edit_ = nullptr;
    QPushButton* button_ = nullptr;
    bool printOnClose_ = false;
};

// Prints "key press NAME" and "key release NAME" for every key event the program receives.
class KeyReporter : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool press = event->type() == QEvent::KeyPress;
        // Qt hands a key event to the QWindow first and then to the focused widget, and a filter
        // on the application sees both; taking only the window's delivery prints one line per
        // event.
        if ((press || event->type() == QEvent::KeyRelease) && watched->isWindowType()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            say(QStringLiteral("key %1 %2")
                    .arg(press ? "press" : "release", QKeySequence(key->key()).toString()));
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const Options options = parseOptions(app.arguments());
    KeyReporter keyReporter;
    if (options.reportKeys) app.installEventFilter(&keyReporter);
    TargetWindow window(options);
    window.show();
    window.focusEntry();

    std::string pending;
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &window, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // At end of input the descriptor stays readable, so an enabled notifier would fire without
        // pause. The window stays open.
        if (got <= 0) {
            notifier.setEnabled(false);
            return;
        }
        pending.append(buffer, static_cast<size_t>(got));
        // One read can hold several commands or a part of one: "text\nfo" runs "text" and leaves
        // "fo" for the next read.
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            window.command(QString::fromUtf8(pending.data(), static_cast<qsizetype>(end)));
            pending.erase(0, end + 1);
        }
    });
    // Runs once the event loop has started, after the window was shown.
    QTimer::singleShot(0, &window,
                       [&] { say(QStringLiteral("ready 0x%1").arg(window.winId(), 0, 16)); });
    return app.exec();
}
