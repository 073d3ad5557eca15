// Desktop notifications: a message with buttons ("actions") shown by the desktop's
// notification server.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

struct NotificationAction {
    std::string key;    // reported back when chosen
    std::string label;  // shown on the button
};

class Notifier {
  public:
    virtual ~Notifier() = default;

    // Shows a notification that stays until the user acts on it. `chosen` receives the key of
    // the action the user picks; `closed` is called once when the notification goes (after
    // `chosen`, or dismissed without an action). Returns its id, or 0 when no notification
    // server shows it (none running, or it cannot show actions): the caller then shows the
    // message its own way, and neither callback is called.
    virtual std::uint32_t notify(const std::string& summary, const std::string& body,
                                 const std::vector<NotificationAction>& actions,
                                 std::function<void(const std::string& key)> chosen,
                                 std::function<void()> closed) = 0;
    // Takes the notification away (as at shutdown); its `closed` is not called.
    virtual void withdraw(std::uint32_t id) = 0;
};

}  // namespace qv
