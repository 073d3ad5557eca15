// "Enter Picture...": asks for a display picture; a blank answer leaves the old one in place.
#pragma once

#include <QDialog>

#include "platform/prompter.h"

class QLineEdit;

namespace qv {

class PictureQuestion final : public QDialog {
    Q_OBJECT
  public:
    PictureQuestion(Prompter& prompter, const QString& picture, QWidget* parent = nullptr);
    QLineEdit* entry() const { return entry_; }
    // The picture entered; blank after Cancel.
    QString picture() const { return picture_; }

    void accept() override;

  private:
    Prompter& prompter_;
    QLineEdit* entry_;
    QString picture_;
};

// Shows the question; the new picture, or blank when cancelled.
QString AskPicture(Prompter& prompter, const QString& picture, QWidget* parent);

}  // namespace qv
