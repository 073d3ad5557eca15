// The child-text dialog: explanation, one entry, the warning about "~" waits, a close button.
#include "script/ui/child_text_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// Edits one text field of a script item in a small modal window. The dialog keeps a reference to
// the caller's string, fills the entry from it, and writes the entry back in done(). The two
// functions at the end choose which field of the item is passed in and wait until the dialog has
// closed; they return no result, because there is no way to cancel the change.
constexpr int kChildTextWidth = 255;

const char* const kExplanation =
    "Many application windows contain text that can be examined, typically the text on "
    "buttons and error messages. When a window title alone does not pick the right window, "
    "enter a text here: the window is taken only when one of its buttons, labels or fields "
    "contains it (letter case does not matter).\n\n"
    "The text is read through the desktop's accessibility service. Programs show their "
    "widgets there only when accessibility is enabled in the desktop settings (for Qt "
    "programs, QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 also does it); otherwise only the names "
    "of their X11 child windows can be checked.";

const char* const kTildeWarning =
    "Do not use this text together with a Wait for a window to disappear (a title beginning "
    "with \"~\").";

}  // namespace

// The string must outlive the dialog, as done() still writes to it.
ChildTextDialog::ChildTextDialog(std::string& field, QWidget* parent)
    : QDialog(parent), field_(field) {
    setWindowTitle(QStringLiteral("Advanced Settings"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(QString::fromUtf8(kExplanation), this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    auto* label =
        new QLabel(QStringLiteral("Confirm window selection by looking for the text:"), this);
    entry_ = new QLineEdit(QString::fromStdString(field_), this);
    // QLineEdit cuts text that is already longer than the limit, so a longer stored value is
    // shortened on opening and stored that way on closing.
    entry_->setMaxLength(kChildTextWidth);
    entry_->setToolTip(QStringLiteral("Contents of window to locate"));
    label->setBuddy(entry_);
    layout->addWidget(label);
    layout->addWidget(entry_);

    auto* warning = new QLabel(QString::fromUtf8(kTildeWarning), this);
    warning->setWordWrap(true);
    layout->addWidget(warning);

    auto* close = new QPushButton(QStringLiteral("Cl&ose"), this);
    // Enter in the entry presses this button, so typing a text and pressing Enter is enough.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(460, sizeHint().height());
}

void ChildTextDialog::done(int result) {
    // Closing by any way keeps the text: the entry edits the field itself.
    field_ = entry_->text().toStdString();
    QDialog::done(result);
}

// This function and the next differ only in the field they pass on. Exchanging the two would
// overwrite the item's other window text.
void UpdateScriptingGetChildFocus(ScriptItem& item, QWidget* parent) {
    ChildTextDialog dialog(item.WaitForWindow, parent);
    dialog.exec();
}

void UpdateScriptingGetChild(ScriptItem& item, QWidget* parent) {
    ChildTextDialog dialog(item.FocusOnWindow, parent);
    dialog.exec();
}

}  // namespace qv
