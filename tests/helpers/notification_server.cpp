// A notification server for the desktop tests: owns org.freedesktop.Notifications on the
// session bus, appends each notification it receives to a file, one line
//   <summary> TAB <body> TAB <actions joined by "|">
// and answers each notification, in turn, with the next of the given action keys
// (ActionInvoked, then NotificationClosed); "-" closes without an action. The answer comes
// 300 ms after the notification, or with --on-input when a line arrives on standard input
// (the oldest notification not yet answered gets it), so a test decides when the user acts.
//
//   qv_notification_server RECORD-FILE [KEY,KEY,...] [--on-input]
//
// Prints "ready" once it owns the name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <cstdio>

class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  public:
    NotificationServer(QString record, QStringList answers, bool onInput)
        : record_(std::move(record)), answers_(std::move(answers)), onInput_(onInput) {
        if (!onInput_) return;
        input_.open(stdin, QIODevice::ReadOnly);
        auto* notifier = new QSocketNotifier(0, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
            const QByteArray line = input_.readLine();
            if (line.isEmpty()) {
                notifier->setEnabled(false);  // standard input closed
                return;
            }
            if (!waiting_.isEmpty()) answer(waiting_.takeFirst());
        });
    }

  public slots:
    Q_SCRIPTABLE QStringList GetCapabilities() { return {"actions", "body"}; }
    Q_SCRIPTABLE QString GetServerInformation(QString& vendor, QString& version,
                                              QString& specVersion) {
        vendor = "Quillvane tests";
        version = "1";
        specVersion = "1.2";
        return "qv_notification_server";
    }
    Q_SCRIPTABLE uint Notify(const QString&, uint, const QString&, const QString& summary,
                             const QString& body, const QStringList& actions, const QVariantMap&,
                             int) {
        const uint id = ++last_;
        QFile file(record_);
        if (file.open(QIODevice::Append)) {
            file.write((summary + "\t" + body + "\t" + actions.join("|") + "\n").toUtf8());
        }
        const QString key = answers_.isEmpty() ? QString() : answers_.takeFirst();
        if (key.isEmpty()) return id;
        if (onInput_)
            waiting_.append({id, key});
        else
            QTimer::singleShot(300, this, [this, id, key] { answer({id, key}); });
        return id;
    }
    Q_SCRIPTABLE void CloseNotification(uint id) { emit NotificationClosed(id, 3); }

  signals:
    Q_SCRIPTABLE void ActionInvoked(uint id, const QString& actionKey);
    Q_SCRIPTABLE void NotificationClosed(uint id, uint reason);

  private:
    struct Answer {
        uint id;
        QString key;
    };
    void answer(const Answer& given) {
        if (given.key != "-") emit ActionInvoked(given.id, given.key);
        emit NotificationClosed(given.id, given.key == "-" ? 1 : 2);
    }

    QString record_;
    QStringList answers_;
    bool onInput_;
    QFile input_;
    QList<Answer> waiting_;
    uint last_ = 0;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs("usage: qv_notification_server RECORD-FILE [KEY,KEY,...] [--on-input]\n",
                   stderr);
        return 2;
    }
    NotificationServer server(args[1], args.size() > 2 ? args[2].split(',') : QStringList(),
                              args.size() > 3 && args[3] == "--on-input");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(
            "/org/freedesktop/Notifications", &server,
            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableSignals) ||
        !bus.registerService("org.freedesktop.Notifications")) {
        std::fputs("cannot own org.freedesktop.Notifications\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "notification_server.moc"
