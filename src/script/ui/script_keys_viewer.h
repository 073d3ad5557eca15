// ViewScriptKeys: the read-only list of key abbreviations (KEYCODES.TXT) with Find, Find Next
// and Print.
#pragma once

#include <QDialog>
#include <QString>
#include <QTextDocument>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace qv {

class Prompter;

struct FindRequest {
    QString text;
    bool wholeWord = false;
    bool matchCase = false;
    bool up = false;
};

class ViewScriptKeys : public QDialog {
    Q_OBJECT
  public:
    // Placement hooks let the caller restore and save the window's place (the shell's
    // POSITION.INI); either may be empty.
    using PlacementHook = std::function<void(QWidget*)>;

    // Reads `path` (default: KEYCODES.TXT in the program's folder) while showing a "Reading
    // File" progress window. A file that cannot be read is reported through the prompter and
    // leaves the list empty.
    explicit ViewScriptKeys(Prompter& prompter, QString path = {}, QWidget* parent = nullptr,
                            PlacementHook restore = {}, PlacementHook save = {});

    // Selects the next occurrence from the cursor; false (and a beep) when there is none.
    bool findNext(const FindRequest& request);
    bool findNext() { return findNext(lastFind_); }
    QPlainTextEdit* view() const { return view_; }
    static QString defaultPath();

  protected:
    void done(int result) override;

  private:
    void load(const QString& path);
    void openFind();
    void print();

    Prompter& prompter_;
    QPlainTextEdit* view_;
    FindRequest lastFind_;
    PlacementHook save_;
};

// The search window: "Find What:", whole word, case, direction.
class KeysFindDialog : public QDialog {
    Q_OBJECT
  public:
    KeysFindDialog(const FindRequest& initial, QWidget* parent = nullptr);
    FindRequest request() const;

  private:
    QLineEdit* what_;
    QCheckBox* wholeWord_;
    QCheckBox* matchCase_;
    QRadioButton* up_;
};

}  // namespace qv
