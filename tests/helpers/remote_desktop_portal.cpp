// A RemoteDesktop portal for the desktop tests: owns org.freedesktop.portal.Desktop on the
// session bus and answers CreateSession, SelectDevices and Start through Request objects, as
// xdg-desktop-portal does, sending each Response before the method's reply (a client must be
// listening on the request path before it calls). Appends what it receives to a file, a line
// each:
//   CreateSession
//   SelectDevices types=<u> persist_mode=<u> restore_token=<token or ->
//   Start
//   keysym 0x<hex> <state>      keycode <n> <state>      button 0x<hex> <state>
//   motion <dx> <dy>            Close
//
//   qv_remote_desktop_portal RECORD-FILE [--token PREFIX] [--deny] [--never-answer]
//
//   --token PREFIX   each Start gives the restore token PREFIX-<n> (n counting from 1)
//   --deny           Start answers 1 (the user refused)
//   --never-answer   no request is ever answered
// Prints "ready" once it owns the name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

namespace {

const QString kBase = QStringLiteral("/org/freedesktop/portal/desktop");

struct Behaviour {
    QString tokenPrefix;
    bool deny = false;
    bool neverAnswer = false;
};

}  // namespace

class Recorder {
  public:
    explicit Recorder(QString path) : path_(std::move(path)) {}
    void line(const QString& text) {
        QFile file(path_);
        if (file.open(QIODevice::Append)) file.write((text + "\n").toUtf8());
    }

  private:
    QString path_;
};

// One portal session: its Close ends it.
class PortalSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
  public:
    PortalSession(Recorder& recorder, QSet<QString>& sessions, QString path)
        : recorder_(recorder), sessions_(sessions), path_(std::move(path)) {}

  public slots:
    Q_SCRIPTABLE void Close() {
        recorder_.line("Close");
        sessions_.remove(path_);
        QDBusConnection::sessionBus().unregisterObject(path_);
        deleteLater();
    }

  private:
    Recorder& recorder_;
    QSet<QString>& sessions_;
    QString path_;
};

class RemoteDesktopPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.RemoteDesktop")
    Q_PROPERTY(uint AvailableDeviceTypes READ availableDeviceTypes SCRIPTABLE true)
    Q_PROPERTY(uint version READ version SCRIPTABLE true)
  public:
    RemoteDesktopPortal(Recorder& recorder, Behaviour behaviour)
        : recorder_(recorder), behaviour_(std::move(behaviour)) {}
    uint availableDeviceTypes() const { return 3; }  // keyboard | pointer
    uint version() const { return 2; }

  public slots:
    Q_SCRIPTABLE QDBusObjectPath CreateSession(const QVariantMap& options) {
        recorder_.line("CreateSession");
        const QString session = kBase + "/session/" + senderPart() + "/" +
                                options.value("session_handle_token").toString();
        sessions_.insert(session);
        connection().registerObject(session, new PortalSession(recorder_, sessions_, session),
                                    QDBusConnection::ExportScriptableSlots);
        return respond(options, 0, {{"session_handle", session}});
    }
    Q_SCRIPTABLE QDBusObjectPath SelectDevices(const QDBusObjectPath& session,
                                               const QVariantMap& options) {
        recorder_.line(QString("SelectDevices types=%1 persist_mode=%2 restore_token=%3")
                           .arg(options.value("types").toUInt())
                           .arg(options.value("persist_mode").toUInt())
                           .arg(options.value("restore_token", "-").toString()));
        if (!sessions_.contains(session.path())) return fail("no such session");
        return respond(options, 0, {});
    }
    Q_SCRIPTABLE QDBusObjectPath Start(const QDBusObjectPath& session, const QString&,
                                       const QVariantMap& options) {
        recorder_.line("Start");
        if (!sessions_.contains(session.path())) return fail("no such session");
        if (behaviour_.deny) return respond(options, 1, {});
        started_.insert(session.path());
        QVariantMap results{{"devices", 3u}};
        if (!behaviour_.tokenPrefix.isEmpty())
            results.insert("restore_token",
                           behaviour_.tokenPrefix + "-" + QString::number(++tokens_));
        return respond(options, 0, results);
    }
    Q_SCRIPTABLE void NotifyKeyboardKeysym(const QDBusObjectPath& session, const QVariantMap&,
                                           int keysym, uint state) {
        if (check(session)) recorder_.line(QString("keysym 0x%1 %2").arg(keysym, 0, 16).arg(state));
    }
    Q_SCRIPTABLE void NotifyKeyboardKeycode(const QDBusObjectPath& session, const QVariantMap&,
                                            int keycode, uint state) {
        if (check(session)) recorder_.line(QString("keycode %1 %2").arg(keycode).arg(state));
    }
    Q_SCRIPTABLE void NotifyPointerButton(const QDBusObjectPath& session, const QVariantMap&,
                                          int button, uint state) {
        if (check(session)) recorder_.line(QString("button 0x%1 %2").arg(button, 0, 16).arg(state));
    }
    Q_SCRIPTABLE void NotifyPointerMotion(const QDBusObjectPath& session, const QVariantMap&,
                                          double dx, double dy) {
        if (check(session)) recorder_.line(QString("motion %1 %2").arg(dx).arg(dy));
    }

  private:
    // The caller's unique name as request and session paths hold it.
    QString senderPart() const { return message().service().mid(1).replace('.', '_'); }
    // Sends the Response on the request's path, then lets the method reply with that path.
    QDBusObjectPath respond(const QVariantMap& options, uint code, const QVariantMap& results) {
        const QString request =
            kBase + "/request/" + senderPart() + "/" + options.value("handle_token").toString();
        if (!behaviour_.neverAnswer) {
            QDBusMessage response =
                QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
            response << code << results;
            connection().send(response);
        }
        return QDBusObjectPath(request);
    }
    QDBusObjectPath fail(const QString& why) {
        sendErrorReply("org.freedesktop.portal.Error.Failed", why);
        return {};
    }
    bool check(const QDBusObjectPath& session) {
        if (started_.contains(session.path()) && sessions_.contains(session.path())) return true;
        fail("the session is not started");
        return false;
    }

    Recorder& recorder_;
    Behaviour behaviour_;
    QSet<QString> sessions_;
    QSet<QString> started_;
    int tokens_ = 0;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fputs(
            "usage: qv_remote_desktop_portal RECORD-FILE [--token PREFIX] [--deny] "
            "[--never-answer]\n",
            stderr);
        return 2;
    }
    Behaviour behaviour;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == "--token" && i + 1 < args.size()) behaviour.tokenPrefix = args[++i];
        if (args[i] == "--deny") behaviour.deny = true;
        if (args[i] == "--never-answer") behaviour.neverAnswer = true;
    }
    Recorder recorder(args[1]);
    RemoteDesktopPortal portal(recorder, behaviour);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(
            kBase, &portal,
            QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableProperties) ||
        !bus.registerService("org.freedesktop.portal.Desktop")) {
        std::fputs("cannot own org.freedesktop.portal.Desktop\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "remote_desktop_portal.moc"
