// The windows that show a due task's message.
#include "messaging/ui/message_window.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/fixed_text.h"
#include "platform/qt/window_placement_qt.h"
#include "store/open_table.h"
#include "store/warnings.h"

namespace qv {
namespace {

// Shows one message with a repeating alarm, as a modeless, modal or reply window. The constructor
// builds the widgets from a private copy of the message, then starts the alarm and a one-second
// timer that drives it. Snooze and To Do each open a table just for the click; Snooze also closes
// the window, while To Do and Reply leave it open. Closing, ending the dialog and destruction all
// lead to finish, whose flag lets the placement and the window count be settled once.
constexpr const char* kPlacementSection = "ShowMessage";
constexpr int kTitleWidth = 40;
// 50 x 50 dialog units at the usual dialog font.
constexpr int kMinimumWidth = 75;
constexpr int kMinimumHeight = 82;

}  // namespace

// alarm_ reads copy_.soundFile, so copy_ has to stay declared before alarm_ in the class: members
// are initialised in that order.
MessageWindow::MessageWindow(MessageWindowParts& parts, const MessageSlots& message,
                             MessageWindowKind kind)
    : QDialog(parts.parent),
      parts_(parts),
      copy_(copyMessageSlots(message)),
      kind_(kind),
      alarm_(parts.settings.RepeatAlarmInterval, copy_.soundFile) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Message"));
    setSizeGripEnabled(true);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    buildLayout();
    // The modeless kind alone restores its placement and enters the count; finish tests the same
    // kind to undo this.
    if (kind_ == MessageWindowKind::Modeless) {
        setModal(false);
        restorePlacement(this, kPlacementSection, parts_.placementIni);
        parts_.count.opened();
    } else {
        // Flag and modality are set before the first show, since a changed modality does not take
        // effect on a window that is already visible.
        setWindowFlag(Qt::WindowStaysOnTopHint);
        setWindowModality(Qt::ApplicationModal);
    }
    alarm_.start(parts_.clock);
    // Escape and the window manager's close end the dialog without a close event.
    connect(this, &QDialog::finished, this, [this] {
        // No close event means WA_DeleteOnClose does not act, so deletion is asked for here.
        // deleteLater waits for the event loop and does not destroy the window inside its own
        // signal.
        finish();
        deleteLater();
    });
    connect(&timer_, &QTimer::timeout, this, &MessageWindow::timerStep);
    timer_.start(1000);
}

// Covers a window deleted by its parent without being closed; the parts must still exist then, as
// finish uses the count.
MessageWindow::~MessageWindow() {
    finish();
}

void MessageWindow::buildLayout() {
    title_ = new QLineEdit(QString::fromStdString(copy_.title), this);
    title_->setReadOnly(true);
    // Cuts only what is displayed: copy_ keeps the full title for the To Do item.
    title_->setMaxLength(kTitleWidth);
    text_ = new QPlainTextEdit(QString::fromStdString(copy_.text), this);
    text_->setReadOnly(true);
    text_->setToolTip(tr("Message to display"));
    close_ = new QPushButton(tr("Cl&ose"), this);
    snooze_ = new QPushButton(tr("&Snooze"), this);
    const bool reply = kind_ == MessageWindowKind::Reply;
    toDo_ = new QPushButton(reply ? tr("&To Do") : tr("&Add to To Do List"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(close_);
    buttons->addWidget(snooze_);
    buttons->addWidget(toDo_);
    if (reply) {
        reply_ = new QPushButton(tr("&Reply"), this);
        // Read once, when the window is built; a handler set later does not enable the button of a
        // window already open.
        reply_->setEnabled(static_cast<bool>(parts_.reply));
        buttons->addWidget(reply_);
        connect(reply_, &QPushButton::clicked, this, &MessageWindow::replyClicked);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);
    close_->setDefault(true);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    connect(snooze_, &QPushButton::clicked, this, &MessageWindow::snoozeClicked);
    connect(toDo_, &QPushButton::clicked, this, &MessageWindow::toDoClicked);
    resize(360, 220);
}

void MessageWindow::timerStep() {
    alarm_.tick(parts_.clock, parts_.sound);
}

void MessageWindow::replyClicked() {
    if (!parts_.reply) return;
    // Leading blanks are cut, so "  /data/team" is passed on as "/data/team". An all-blank path
    // has no first character and becomes an empty string, as substr would throw on npos.
    const auto first = copy_.replyPath.find_first_not_of(' ');
    const std::string folder =
        first == std::string::npos ? std::string() : copy_.replyPath.substr(first);
    parts_.reply(this, folder);
    // The message stays open after the reply.
    show();
    raise();
    activateWindow();
}

void MessageWindow::snoozeClicked() {
    ScheduleTable tasks(parts_.store);
    // A table that cannot be opened has been reported by the open procedure.
    if (OpenTable(tasks, parts_.prompter).ok()) {
        const StoreCode added = SnoozeMessage(tasks, parts_.clock, copy_);
        if (added != StoreCode::Ok) parts_.store.captureError();
        tasks.close();
        if (added != StoreCode::Ok) {
            StoreWarnings(parts_.prompter, &parts_.store).Warning(WarningKind::InsertError);
        } else if (parts_.tasksAdded) {
            parts_.tasksAdded();
        }
    }
    close();
}

void MessageWindow::toDoClicked() {
    TodoTable todos(parts_.store);
    // A table that cannot be opened has been reported by the open procedure; an item that
    // was not added is reported instead of being confirmed.
    if (!OpenTable(todos, parts_.prompter).ok()) return;
    const StoreCode added = AddMessageToDo(todos, copy_);
    if (added != StoreCode::Ok) parts_.store.captureError();
    todos.close();
    if (added != StoreCode::Ok) {
        StoreWarnings(parts_.prompter, &parts_.store).Warning(WarningKind::InsertError);
        return;
    }
    parts_.prompter.ask(
        {"Saved", "Added to To Do List:\n" + copy_.title, BoxIcon::None, kButtonOk, kButtonOk});
}

void MessageWindow::closeEvent(QCloseEvent* event) {
    finish();
    QDialog::closeEvent(event);
}

// The flag is set before anything else because one close can arrive here several times: from
// closeEvent, from the finished signal and from the destructor. Each opened() is thus matched by a
// single closed().
void MessageWindow::finish() {
    if (finished_) return;
    finished_ = true;
    // Deletion may come later than the close, and no alarm step should run in between.
    timer_.stop();
    if (kind_ == MessageWindowKind::Modeless) {
        savePlacement(this, kPlacementSection, parts_.placementIni);
        parts_.count.closed();
    }
}

}  // namespace qv
