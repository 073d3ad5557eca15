// Notifier over org.freedesktop.Notifications on the session bus.
#pragma once

#include <QObject>
#include <QStringList>
#include <map>

#include "platform/notifier.h"

namespace qv {

class DesktopNotifier final : public QObject, public Notifier {
    Q_OBJECT
  public:
    // `appName` and `icon` are passed to the server with each notification.
    DesktopNotifier(std::string appName, std::string icon);
    ~DesktopNotifier() override;

    std::uint32_t notify(const std::string& summary, const std::string& body,
                         const std::vector<NotificationAction>& actions,
                         std::function<void(const std::string& key)> chosen,
                         std::function<void()> closed) override;
    void withdraw(std::uint32_t id) override;

  private slots:
    void onActionInvoked(uint id, const QString& key);
    void onClosed(uint id, uint reason);

  private:
    struct Pending {
        std::function<void(const std::string&)> chosen;
        std::function<void()> closed;
    };
    QStringList serverCapabilities();

    std::string appName_;
    std::string icon_;
    bool connected_ = false;
    std::map<uint, Pending> pending_;
};

}  // namespace qv
