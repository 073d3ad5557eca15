// The message display the task monitor hands due messages to: ShowMessage and
// ShowMessageWithReplyPath, each on a window of its own, or a plain box, or the external
// message program, as the settings choose.
#pragma once

#include <QPointer>
#include <vector>

#include "messaging/ui/message_window.h"
#include "schedule/monitor_handoffs.h"

class QMessageBox;

namespace qv {

class MessageNotifications;

class MessageWindows final : public MessageDisplay {
  public:
    explicit MessageWindows(MessageWindowParts parts);
    ~MessageWindows() override;

    int openMessageWindows() const override { return parts_.count.value(); }
    void ShowMessage(const MessageSlots& message) override;
    void ShowMessageWithReplyPath(const MessageSlots& message) override;

    // The windows and plain boxes now open, oldest first.
    std::vector<QWidget*> openWindows() const;
    // Closes every window, as at shutdown.
    void closeAll();
    // Where modeless messages go when desktop notifications are chosen in Setup (null: none).
    void setNotifications(MessageNotifications* notifications) { notifications_ = notifications; }
    // What a snooze tells once its task is added (see MessageWindowParts::tasksAdded).
    void setTasksAdded(std::function<void()> tasksAdded) {
        parts_.tasksAdded = std::move(tasksAdded);
    }
    // What "&Reply" of the reply windows opens (see MessageWindowParts::reply).
    void setReplyHandler(std::function<void(QWidget*, const std::string&)> reply) {
        parts_.reply = std::move(reply);
    }

  private:
    QWidget* showPlainBox(const MessageSlots& copy);

    MessageWindowParts parts_;
    std::vector<QPointer<QWidget>> windows_;
    MessageNotifications* notifications_ = nullptr;
};

// The external message program next to this program's executable (or in its build-tree
// folder), else "qvmsg" looked up on PATH.
std::string defaultExternalMessageProgram();

}  // namespace qv
