// A tray for tests: registers org.kde.StatusNotifierWatcher on the session bus with a host, so
// a Qt program shows its tray icon as a StatusNotifierItem that the test can read and click.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class QDBusServiceWatcher;

namespace qv::test {

// One entry of an item's exported menu.
struct TrayMenuEntry {
    int id = 0;
    QString label;  // mnemonics as the menu protocol writes them ("E_xit Quillvane")
    bool separator = false;
    bool visible = true;
    bool enabled = true;
};

class StatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  public:
    StatusNotifierWatcher();
    ~StatusNotifierWatcher() override;
    // Takes the watcher's name on the session bus; false when that fails.
    bool start();

    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return items_; }

    // Whether the item's icon is shown now; the first item shown, or blank.
    bool itemShown(const QString& item) const;
    QString shownItem() const;

    // Reading and clicking an item (its bus name, as registered).
    QVariant itemProperty(const QString& item, const QString& name) const;
    QString toolTipTitle(const QString& item) const;
    bool activate(const QString& item);           // left click
    bool secondaryActivate(const QString& item);  // middle click
    QList<TrayMenuEntry> menu(const QString& item) const;
    bool clickMenuEntry(const QString& item, int id);

  public slots:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString& service);

  signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

  private:
    bool callItem(const QString& item, const QString& method);

    QDBusConnection bus_;
    QDBusServiceWatcher* owners_;
    QStringList items_;
};

}  // namespace qv::test
