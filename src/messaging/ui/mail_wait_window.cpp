// The wait window of a send.
#include "messaging/ui/mail_wait_window.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

class MailWaitWindow final : public MailWaitDisplay {
  public:
    MailWaitWindow(QWidget* parent, const std::string& text, std::atomic<bool>& cancel) {
        auto* dialog = new QDialog(parent);
        window_ = dialog;
        dialog->setObjectName(kMailWaitObjectName);
        dialog->setWindowTitle("Mail");
        dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(new QLabel(QString::fromStdString(text), dialog));
        auto* busy = new QProgressBar(dialog);
        busy->setRange(0, 0);
        layout->addWidget(busy);
        auto* button = new QPushButton("Cancel", dialog);
        layout->addWidget(button, 0, Qt::AlignRight);
        // Cancel and the window's own close both give the send up; the window stays until
        // the send has ended.
        QObject::connect(button, &QPushButton::clicked, dialog, [&cancel, button] {
            cancel = true;
            button->setEnabled(false);
        });
        QObject::connect(dialog, &QDialog::rejected, dialog, [&cancel] { cancel = true; });
        QTimer::singleShot(kMailWaitDelayMs, dialog, [dialog] { dialog->show(); });
    }
    // Runs once the send has returned from its wait, outside the window's own handlers.
    ~MailWaitWindow() override { delete window_.data(); }

  private:
    QPointer<QDialog> window_;
};

}  // namespace

MailWaitShower mailWaitWindows(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    const bool hasParent = parent != nullptr;
    return [owner, hasParent](const std::string& text,
                              std::atomic<bool>& cancel) -> std::unique_ptr<MailWaitDisplay> {
        if (hasParent && !owner) return nullptr;  // the window it was for is gone
        return std::make_unique<MailWaitWindow>(owner.data(), text, cancel);
    };
}

}  // namespace qv
