// Due messages as desktop notifications (Setup's "Show messages as desktop notifications"):
// the message window's "Snooze", "Add to To Do" and "Close" become the notification's
// actions, and the alarm repeats while the notification is up, as it does while a window is
// open.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>

#include "core/settings.h"
#include "messaging/message_rules.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "platform/prompter.h"
#include "platform/sound.h"
#include "store/store.h"

namespace qv {

class MessageNotifications : public QObject {
    Q_OBJECT
  public:
    MessageNotifications(Notifier& notifier, const Settings& settings, const Clock& clock,
                         Sound& sound, Store& store, Prompter& prompter);
    ~MessageNotifications() override;

    // Shows the message (its own copy of the slots) as a notification; false when no
    // notification server shows it, so the caller opens the window instead.
    bool show(const MessageSlots& copy);
    // Notifications still up.
    std::size_t shown() const { return shown_.size(); }
    // Takes every notification away, as at shutdown.
    void closeAll();
    // One step of the one-second alarm timer (for tests that move the clock themselves).
    void timerStep();
    // Called once "Snooze" has added its task, so that the schedule lists show it.
    void setTasksAdded(std::function<void()> tasksAdded) { tasksAdded_ = std::move(tasksAdded); }

  private:
    struct Shown {
        MessageSlots copy;
        AlarmRepeat alarm;
    };
    void chosen(std::uint32_t id, const std::string& key);

    Notifier& notifier_;
    const Settings& settings_;
    const Clock& clock_;
    Sound& sound_;
    Store& store_;
    Prompter& prompter_;
    std::map<std::uint32_t, Shown> shown_;
    QTimer timer_;
    std::function<void()> tasksAdded_;
};

}  // namespace qv
