// Mnemonics of the frame's document windows before those of its menu bar. Qt holds both live
// while a document window has the focus and takes a shared letter as ambiguous: Alt+B in a
// wizard would first only move the focus to "<- &Back", then open the Browse menu. While the
// focus is in a document window that has exactly one control for the letter, this filter does
// what the control's own mnemonic does (a button is pressed, a label's buddy gets the focus,
// a tab is shown) and the menu bar does not see the key.
#pragma once

#include <QObject>

class QMdiArea;
class QMenuBar;
class QWidget;

namespace qv {

class DocumentMnemonics final : public QObject {
    Q_OBJECT
  public:
    // Watches the application's key events for the documents of `area`, beside `menuBar`.
    DocumentMnemonics(QMdiArea* area, QMenuBar* menuBar, QObject* parent);
    ~DocumentMnemonics() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* documentOf(QWidget* focus) const;
    bool menuBarHas(int key) const;

    QMdiArea* area_;
    QMenuBar* menuBar_;
    int eatenKey_ = 0;  // the key press that follows an override this filter answered
};

}  // namespace qv
