// The window of qvmsg, the external message program.
#include "external_message_window.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

ExternalMessageWindow::ExternalMessageWindow(const QString& text, QWidget* parent)
    : QWidget(parent) {
    setWindowTitle(tr("Message"));
    view_ = new QPlainTextEdit(this);
    view_->setReadOnly(true);
    // Set as plain text, so markup in a message is shown literally and not interpreted.
    view_->setPlainText(text);
    view_->setToolTip(tr("Message to display"));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(tr("Cl&ose"), QDialogButtonBox::AcceptRole);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addWidget(buttons);
    resize(420, 240);
}

QString ExternalMessageWindow::text() const {
    return view_->toPlainText();
}

// Removes one leading "--" at most: "--", "--help" gives "--help", and "--", "--", "x" gives "--
// x". Arguments "a", "b" give "a b"; an empty list gives an empty text.
QString messageTextFromArguments(const QStringList& arguments) {
    if (!arguments.isEmpty() && arguments.front() == QLatin1String("--"))
        return arguments.mid(1).join(QLatin1Char(' '));
    return arguments.join(QLatin1Char(' '));
}

// The size test keeps messages that merely begin with an option apart: "--help" "me" is shown as
// text, and so is "--" "--help", which has two arguments.
bool asksForUsage(const QStringList& arguments) {
    return arguments.size() == 1 && (arguments.front() == QLatin1String("--help") ||
                                     arguments.front() == QLatin1String("-h"));
}

}  // namespace qv
