// The window list of KDE Plasma through KWin's scripting interface over D-Bus: each request
// loads a small KWin script (org.kde.KWin /Scripting loadScript, then run) that acts on a
// window found by its internalId and reports every window back to this object with callDBus.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qv::portal {

// One window as KWin reports it.
struct KWinWindow {
    std::string internalId;  // KWin's identity of the window (a UUID)
    std::string caption;
    std::string resourceClass;  // the program's name
    bool active = false;
    bool minimized = false;
};

enum class KWinAction { List, Activate, Close, Minimize, Maximize };

class KWinWindows final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quillvane.KWinReport")
  public:
    // nullptr when the session bus has no KWin scripting interface or this object cannot be
    // registered on it.
    static std::unique_ptr<KWinWindows> open(int timeoutMs);
    ~KWinWindows() override;

    // Does `action` to the window `internalId` (none for List) and gives every normal window
    // afterwards, front-most first; nullopt when KWin did not run the script or report in time.
    std::optional<std::vector<KWinWindow>> run(KWinAction action, const std::string& internalId);

  public slots:
    // Called by the scripts: one line per window, "internalId TAB active TAB minimized TAB
    // resourceClass TAB caption" (active and minimized "1" or "0"). Plain strings, as KWin
    // passes a script's arrays as lists of variants.
    Q_SCRIPTABLE void Windows(const QString& token, const QString& rows);

  private:
    explicit KWinWindows(int timeoutMs);
    QString script(KWinAction action, const QString& internalId, const QString& token) const;
    bool loadAndRun(const QString& file, const QString& plugin);

    QDBusConnection bus_;
    int timeoutMs_;
    QString reportPath_;
    std::mutex lock_;  // the reports arrive on this object's thread
    std::map<QString, QStringList> reports_;
};

// The rows of a report, parsed; rows that are not well formed are left out.
std::vector<KWinWindow> parseKWinRows(const QStringList& rows);

}  // namespace qv::portal
