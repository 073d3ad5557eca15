/*
 * Shows a message box request as a modal QMessageBox and maps the clicked button back to the
 * request's own code. ask() walks buttonMap() twice: before exec() to add the wanted buttons,
 * afterwards to find the code of the one pressed. A flag shared by the whole process makes ask()
 * skip the box and return fallbackAnswer() at once.
 */
#include "platform/qt/qt_prompter.h"

#include <QMessageBox>
#include <QPushButton>
#include <map>

namespace qv {
namespace {

QMessageBox::Icon toQtIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::Exclamation:
            return QMessageBox::Warning;
        case BoxIcon::Question:
            return QMessageBox::Question;
        case BoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

const std::map<int, QMessageBox::StandardButton>& buttonMap() {
    static const std::map<int, QMessageBox::StandardButton> m = {
        {kButtonOk, QMessageBox::Ok},
        {kButtonYes, QMessageBox::Yes},
        {kButtonNo, QMessageBox::No},
        {kButtonRetry, QMessageBox::Retry},
        {kButtonCancel, QMessageBox::Cancel}};
    return m;
}

// Cancel wins over No: Yes, No and Cancel together give Cancel, Yes and No give No, and OK alone
// gives defaultButton.
int fallbackAnswer(const MessageBoxRequest& r) {
    if (r.buttons & kButtonCancel) return kButtonCancel;
    if (r.buttons & kButtonNo) return kButtonNo;
    return r.defaultButton;
}

bool gAnswerAsClosed = false;

}  // namespace

void QtPrompter::answerAsClosed() {
    gAnswerAsClosed = true;
}

bool QtPrompter::answeringAsClosed() {
    return gAnswerAsClosed;
}

int QtPrompter::ask(const MessageBoxRequest& request) {
    if (gAnswerAsClosed) return fallbackAnswer(request);
    QMessageBox box(toQtIcon(request.icon), QString::fromStdString(request.caption),
                    QString::fromStdString(request.text), QMessageBox::NoButton, parent_);
    for (const auto& [code, standard] : buttonMap()) {
        if (!(request.buttons & code)) continue;
        QPushButton* b = box.addButton(standard);
        if (code == request.defaultButton) box.setDefaultButton(b);
    }
    // Escape and the close button must pick the button fallbackAnswer() would, so a dismissed box
    // and a suppressed one give the same answer.
    if (request.buttons & kButtonCancel)
        box.setEscapeButton(box.button(QMessageBox::Cancel));
    else if (request.buttons & kButtonNo)
        box.setEscapeButton(box.button(QMessageBox::No));
    box.exec();
    const auto* clicked = box.clickedButton();
    for (const auto& [code, standard] : buttonMap())
        if (clicked && clicked == box.button(standard)) return code;
    return fallbackAnswer(request);
}

}  // namespace qv
