// The message display the task monitor hands due messages to.
#include "messaging/ui/message_windows.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "core/fixed_text.h"
#include "messaging/message_notifications.h"

namespace qv {

MessageWindows::MessageWindows(MessageWindowParts parts) : parts_(std::move(parts)) {}

MessageWindows::~MessageWindows() {
    closeAll();
}

void MessageWindows::ShowMessage(const MessageSlots& message) {
    // The copy is taken first, so the caller may refill its slots at once.
    const MessageSlots copy = copyMessageSlots(message);
    parts_.log.LogEvent("Message", messageLogData(copy));
    switch (chooseMessageKind(parts_.settings)) {
        case MessageKind::PlainBox:
            windows_.emplace_back(showPlainBox(copy));
            break;
        case MessageKind::External:
            // A message the outside program cannot show is shown in the plain box instead.
            if (!RunProgram(parts_.program,
                            externalMessageRequest(parts_.externalProgram, copy.text))
                     .started)
                windows_.emplace_back(showPlainBox(copy));
            break;
        case MessageKind::Modal:
            windows_.emplace_back(new MessageWindow(parts_, copy, MessageWindowKind::Modal));
            windows_.back()->show();
            break;
        case MessageKind::Modeless:
            // Without a notification server the window shows it.
            if (parts_.settings.UseDesktopNotifications && notifications_ &&
                notifications_->show(copy))
                break;
            windows_.emplace_back(new MessageWindow(parts_, copy, MessageWindowKind::Modeless));
            windows_.back()->show();
            break;
    }
}

void MessageWindows::ShowMessageWithReplyPath(const MessageSlots& message) {
    const MessageSlots copy = copyMessageSlots(message);
    parts_.log.LogEvent("Message", messageLogData(copy));
    windows_.emplace_back(new MessageWindow(parts_, copy, MessageWindowKind::Reply));
    windows_.back()->show();
}

// The plain box does not hold the monitor: like a message window it stays until dismissed
// while the program goes on.
QWidget* MessageWindows::showPlainBox(const MessageSlots& copy) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromStdString(copy.title),
                                QString::fromStdString(copy.text), QMessageBox::Ok, parts_.parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return box;
}

std::vector<QWidget*> MessageWindows::openWindows() const {
    std::vector<QWidget*> open;
    for (const auto& window : windows_)
        if (window && window->isVisible()) open.push_back(window.data());
    return open;
}

void MessageWindows::closeAll() {
    for (auto& window : windows_)
        if (window) window->close();
    windows_.clear();
    if (notifications_) notifications_->closeAll();
}

std::string defaultExternalMessageProgram() {
    if (QCoreApplication::instance()) {
        // Installed side by side; in a build tree each program has its own folder.
        const QString folder = QCoreApplication::applicationDirPath();
        for (const QString& candidate :
             {folder + QStringLiteral("/qvmsg"), folder + QStringLiteral("/../qvmsg/qvmsg")}) {
            if (QFileInfo(candidate).isExecutable())
                return QFileInfo(candidate).canonicalFilePath().toStdString();
        }
    }
    return "qvmsg";
}

}  // namespace qv
