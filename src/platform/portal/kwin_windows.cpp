// KWinWindows: the scripts are written for both KWin 5 (clientList, activeClient) and KWin 6
// (windowList, activeWindow); each is unloaded once it has reported.
#include "platform/portal/kwin_windows.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QThread>

#include <atomic>

namespace qv::portal {

namespace {

const QString kKWinService = QStringLiteral("org.kde.KWin");
const QString kScriptingPath = QStringLiteral("/Scripting");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString kReportPath = QStringLiteral("/org/quillvane/KWinReport/Desktop");
const QString kReportInterface = QStringLiteral("org.quillvane.KWinReport");

// A string as a JavaScript literal.
QString jsString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
        if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            continue;
        }
        out += c;
    }
    return out + QLatin1Char('"');
}

const char* actionName(KWinAction action) {
    switch (action) {
        case KWinAction::List:
            return "list";
        case KWinAction::Activate:
            return "activate";
        case KWinAction::Close:
            return "close";
        case KWinAction::Minimize:
            return "minimize";
        case KWinAction::Maximize:
            return "maximize";
    }
    return "list";
}

// The script's body; ACTION, TARGET, SERVICE, PATH, INTERFACE and TOKEN are set before it.
constexpr const char* kScriptBody = R"JS(
function allWindows() {
    var list = workspace.stackingOrder || (workspace.windowList ? workspace.windowList()
                                                                : workspace.clientList());
    var out = [];
    for (var i = 0; i < list.length; ++i) out.push(list[i]);
    return out;
}
function activeWindow() {
    return workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
}
function clean(text) {
    return String(text === undefined || text === null ? "" : text).replace(/[\t\r\n]/g, " ");
}
var windows = allWindows();
for (var i = 0; i < windows.length; ++i) {
    var w = windows[i];
    if (String(w.internalId) !== TARGET) continue;
    if (ACTION === "activate") {
        w.minimized = false;
        if (workspace.activeWindow !== undefined) workspace.activeWindow = w;
        else workspace.activeClient = w;
    } else if (ACTION === "close") {
        w.closeWindow();
    } else if (ACTION === "minimize") {
        w.minimized = true;
    } else if (ACTION === "maximize") {
        w.setMaximize(true, true);
    }
}
var rows = [];
var active = activeWindow();
windows = allWindows();
for (var j = windows.length - 1; j >= 0; --j) {
    var v = windows[j];
    if (v.normalWindow === false) continue;
    rows.push([String(v.internalId), v === active ? "1" : "0", v.minimized ? "1" : "0",
               clean(v.resourceClass), clean(v.caption)].join("\t"));
}
callDBus(SERVICE, PATH, INTERFACE, "Windows", TOKEN, rows.join("\n"));
)JS";

}  // namespace

std::vector<KWinWindow> parseKWinRows(const QStringList& rows) {
    std::vector<KWinWindow> windows;
    for (const QString& row : rows) {
        const QStringList fields = row.split(QLatin1Char('\t'));
        if (fields.size() < 5 || fields[0].isEmpty()) continue;
        KWinWindow window;
        window.internalId = fields[0].toStdString();
        window.active = fields[1] == QLatin1String("1");
        window.minimized = fields[2] == QLatin1String("1");
        window.resourceClass = fields[3].toStdString();
        window.caption = fields.mid(4).join(QLatin1Char('\t')).toStdString();
        windows.push_back(std::move(window));
    }
    return windows;
}

std::unique_ptr<KWinWindows> KWinWindows::open(int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return nullptr;
    QDBusMessage introspect = QDBusMessage::createMethodCall(
        kKWinService, kScriptingPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
        QStringLiteral("Introspect"));
    const QDBusMessage reply = bus.call(introspect, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage ||
        !reply.arguments().value(0).toString().contains(kScriptingInterface)) {
        return nullptr;
    }
    std::unique_ptr<KWinWindows> windows(new KWinWindows(timeoutMs));
    if (!bus.registerObject(windows->reportPath_, windows.get(),
                            QDBusConnection::ExportScriptableSlots))
        return nullptr;
    return windows;
}

KWinWindows::KWinWindows(int timeoutMs)
    : bus_(QDBusConnection::sessionBus()), timeoutMs_(timeoutMs) {
    // Each desktop the program opens has a path of its own.
    static std::atomic<unsigned> instances{0};
    reportPath_ = kReportPath + QString::number(++instances);
}

KWinWindows::~KWinWindows() {
    bus_.unregisterObject(reportPath_);
}

void KWinWindows::Windows(const QString& token, const QString& rows) {
    std::lock_guard guard(lock_);
    reports_[token] = rows.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString KWinWindows::script(KWinAction action, const QString& internalId,
                            const QString& token) const {
    return QStringLiteral(
               "var ACTION = %1, TARGET = %2, SERVICE = %3, PATH = %4, INTERFACE = %5, "
               "TOKEN = %6;\n")
               .arg(jsString(QString::fromLatin1(actionName(action))), jsString(internalId),
                    jsString(bus_.baseService()), jsString(reportPath_), jsString(kReportInterface),
                    jsString(token)) +
           QString::fromLatin1(kScriptBody);
}

bool KWinWindows::loadAndRun(const QString& file, const QString& plugin) {
    QDBusMessage load = QDBusMessage::createMethodCall(
        kKWinService, kScriptingPath, kScriptingInterface, QStringLiteral("loadScript"));
    load << file << plugin;
    const QDBusMessage loaded = bus_.call(load, QDBus::Block, timeoutMs_);
    if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().isEmpty()) return false;
    const int id = loaded.arguments().first().toInt();
    if (id < 0) return false;
    // KWin 5.21 and later put a script at /Scripting/Script<id>, earlier ones at /<id>.
    for (const QString& path :
         {QStringLiteral("/Scripting/Script%1").arg(id), QStringLiteral("/%1").arg(id)}) {
        const QDBusMessage run = QDBusMessage::createMethodCall(
            kKWinService, path, QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"));
        if (bus_.call(run, QDBus::Block, timeoutMs_).type() == QDBusMessage::ReplyMessage)
            return true;
    }
    return false;
}

std::optional<std::vector<KWinWindow>> KWinWindows::run(KWinAction action,
                                                        const std::string& internalId) {
    static std::atomic<unsigned> counter{0};
    const QString token =
        QStringLiteral("quillvane-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quillvane-kwin-XXXXXX.js"));
    if (!file.open()) return std::nullopt;
    file.write(script(action, QString::fromStdString(internalId), token).toUtf8());
    file.flush();

    std::optional<std::vector<KWinWindow>> result;
    if (loadAndRun(file.fileName(), token)) {
        const QDeadlineTimer deadline(timeoutMs_);
        const bool here = QThread::currentThread() == thread();
        while (!result) {
            {
                std::lock_guard guard(lock_);
                if (auto it = reports_.find(token); it != reports_.end()) {
                    result = parseKWinRows(it->second);
                    reports_.erase(it);
                    break;
                }
            }
            if (deadline.hasExpired()) break;
            // The report is a call on this object, delivered on its thread.
            if (here) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(1);
        }
    }
    QDBusMessage unload = QDBusMessage::createMethodCall(
        kKWinService, kScriptingPath, kScriptingInterface, QStringLiteral("unloadScript"));
    unload << token;
    bus_.call(unload, QDBus::Block, timeoutMs_);
    return result;
}

}  // namespace qv::portal
