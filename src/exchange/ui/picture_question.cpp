// The picture question.
#include "exchange/ui/picture_question.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "exchange/delimited_picture.h"

namespace qv {

// Asks for a display picture in a modal form that OK can close only once isValidPicture accepts
// the trimmed text. picture_ is filled just before the dialog is accepted, so it is still blank
// after Cancel and AskPicture returns an empty string.
PictureQuestion::PictureQuestion(Prompter& prompter, const QString& picture, QWidget* parent)
    : QDialog(parent), prompter_(prompter), entry_(new QLineEdit(picture, this)) {
    setWindowTitle("Enter Picture...");
    entry_->setMaxLength(30);
    auto* layout = new QFormLayout(this);
    layout->addRow("Picture:", entry_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PictureQuestion::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PictureQuestion::reject);
}

void PictureQuestion::accept() {
    const QString text = entry_->text().trimmed();
    if (!isValidPicture(text.toStdString())) {
        prompter_.message("Invalid Picture!", "Pictures must begin with \"@\"",
                          BoxIcon::Exclamation);
        // The window stays open with the refused text selected, so that typing replaces it.
        entry_->selectAll();
        entry_->setFocus();
        return;
    }
    // Set before the base class closes the dialog, because AskPicture reads it as soon as exec
    // returns.
    picture_ = text;
    QDialog::accept();
}

QString AskPicture(Prompter& prompter, const QString& picture, QWidget* parent) {
    PictureQuestion question(prompter, picture, parent);
    return question.exec() == QDialog::Accepted ? question.picture() : QString();
}

}  // namespace qv
