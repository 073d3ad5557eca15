// KWin's scripting interface for the desktop tests: owns org.kde.KWin on the session bus with
// /Scripting (org.kde.kwin.Scripting: loadScript, unloadScript) and a /Scripting/Script<id>
// object per loaded script (org.kde.kwin.Script: run, stop). A script's run() returns at once
// and the script then runs in node (kwin_script_host.js) over the windows of STATE-FILE; its
// callDBus calls are made on the bus afterwards, as KWin makes them. Appends what it receives
// to RECORD-FILE ("loadScript PLUGIN", "run PLUGIN", "unloadScript PLUGIN").
//
//   qv_kwin_scripting STATE-FILE RECORD-FILE 5|6
//
// Prints "ready" once it owns the name.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <map>

namespace {

struct Config {
    QString state;
    QString record;
    QString version;
    QString host;  // kwin_script_host.js
};

void record(const Config& config, const QString& line) {
    QFile file(config.record);
    if (file.open(QIODevice::Append)) file.write((line + "\n").toUtf8());
}

// Makes a callDBus call the script asked for, converting as KWin does: strings stay strings,
// numbers become integers, arrays lists of variants ("av").
void makeCall(const QJsonObject& call) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(call["service"].toString(), call["path"].toString(),
                                       call["interface"].toString(), call["method"].toString());
    for (const QJsonValue& arg : call["args"].toArray()) {
        if (arg.isArray()) {
            message << arg.toArray().toVariantList();
        } else if (arg.isDouble()) {
            message << arg.toInt();
        } else {
            message << arg.toString();
        }
    }
    QDBusConnection::sessionBus().call(message, QDBus::NoBlock);
}

}  // namespace

class Script : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")
  public:
    Script(const Config& config, QString file, QString plugin)
        : config_(config), file_(std::move(file)), plugin_(std::move(plugin)) {}

  public slots:
    Q_SCRIPTABLE void run() {
        record(config_, "run " + plugin_);
        QTimer::singleShot(0, this, [this] { execute(); });
    }
    Q_SCRIPTABLE void stop() {}

  private:
    void execute() {
        QProcess node;
        QString program = QStandardPaths::findExecutable("node");
        if (program.isEmpty()) program = QStandardPaths::findExecutable("nodejs");
        node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        node.start(program, {config_.host, config_.state, file_, config_.version});
        if (!node.waitForFinished(30000) || node.exitCode() != 0) {
            record(config_, "failed " + plugin_);
            return;
        }
        for (const QJsonValue& call : QJsonDocument::fromJson(node.readAllStandardOutput()).array())
            makeCall(call.toObject());
    }

    const Config& config_;
    QString file_;
    QString plugin_;
};

class Scripting : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")
  public:
    explicit Scripting(Config config) : config_(std::move(config)) {}

  public slots:
    Q_SCRIPTABLE int loadScript(const QString& file, const QString& plugin) {
        record(config_, "loadScript " + plugin);
        if (ids_.count(plugin)) return -1;
        const int id = ++last_;
        auto* script = new Script(config_, file, plugin);
        script->setParent(this);
        QDBusConnection::sessionBus().registerObject(QString("/Scripting/Script%1").arg(id), script,
                                                     QDBusConnection::ExportScriptableSlots);
        ids_[plugin] = {id, script};
        return id;
    }
    Q_SCRIPTABLE bool unloadScript(const QString& plugin) {
        record(config_, "unloadScript " + plugin);
        const auto it = ids_.find(plugin);
        if (it == ids_.end()) return false;
        QDBusConnection::sessionBus().unregisterObject(
            QString("/Scripting/Script%1").arg(it->second.first));
        it->second.second->deleteLater();
        ids_.erase(it);
        return true;
    }
    Q_SCRIPTABLE bool isScriptLoaded(const QString& plugin) { return ids_.count(plugin) > 0; }

  private:
    Config config_;
    std::map<QString, std::pair<int, Script*>> ids_;
    int last_ = 0;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[3] != "5" && args[3] != "6")) {
        std::fputs("usage: qv_kwin_scripting STATE-FILE RECORD-FILE 5|6\n", stderr);
        return 2;
    }
    Scripting scripting({args[1], args[2], args[3], QV_KWIN_SCRIPT_HOST});
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/Scripting", &scripting, QDBusConnection::ExportScriptableSlots) ||
        !bus.registerService("org.kde.KWin")) {
        std::fputs("cannot own org.kde.KWin\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}

#include "kwin_scripting.moc"
