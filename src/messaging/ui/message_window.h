// The windows that show a due task's message: ShowMessage (modeless, counted, placement kept),
// ShowModalMessage and ShowMessageWithReplyPath (modal, above every other window). Each holds
// its own copy of the message slots and repeats the alarm while it is open.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <string>

#include "core/event_log_sink.h"
#include "core/settings.h"
#include "messaging/message_rules.h"
#include "messaging/message_window_count.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/sound.h"
#include "store/store.h"

class QPushButton;
class QLineEdit;
class QPlainTextEdit;

namespace qv {

// Everything the message windows work with. All references must outlive the windows.
struct MessageWindowParts {
    const Settings& settings;
    const Clock& clock;
    Prompter& prompter;
    EventLogSink& log;
    Sound& sound;
    Store& store;          // where snoozed tasks and To Do items are added
    ProgramParts program;  // starts the external message program
    MessageWindowCount& count;
    std::string externalProgram;  // the external message program (qvmsg)
    std::string placementIni;     // POSITION.INI of the data folder
    QWidget* parent = nullptr;    // the main frame
    // "&Reply": opens the quick task form on the store in the reply folder (given without
    // leading blanks) and returns when it closes. Without one the button stays disabled.
    std::function<void(QWidget* window, const std::string& replyFolder)> reply;
    // Called once "&Snooze" has added its task, so that the schedule lists show it.
    std::function<void()> tasksAdded;
};

enum class MessageWindowKind { Modeless, Modal, Reply };

class MessageWindow : public QDialog {
    Q_OBJECT
  public:
    // Takes its own copy of the slots. Deletes itself when closed.
    MessageWindow(MessageWindowParts& parts, const MessageSlots& message, MessageWindowKind kind);
    ~MessageWindow() override;

    MessageWindowKind kind() const { return kind_; }
    const MessageSlots& messageCopy() const { return copy_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* snoozeButton() const { return snooze_; }
    QPushButton* toDoButton() const { return toDo_; }
    QPushButton* replyButton() const { return reply_; }  // null but for reply windows
    // One step of the one-second timer (for tests that move the clock themselves).
    void timerStep();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildLayout();
    void snoozeClicked();
    void toDoClicked();
    void replyClicked();
    void finish();

    MessageWindowParts& parts_;
    MessageSlots copy_;
    MessageWindowKind kind_;
    AlarmRepeat alarm_;
    QTimer timer_;
    bool finished_ = false;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* snooze_ = nullptr;
    QPushButton* toDo_ = nullptr;
    QPushButton* reply_ = nullptr;
};

}  // namespace qv
