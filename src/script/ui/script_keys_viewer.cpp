// The key list viewer: loads the text file in chunks with a progress window, searches with the
// document's own find, prints through the system's print dialog.
#include "script/ui/script_keys_viewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>
#include <QVBoxLayout>

#include "core/installed_files.h"
#include "platform/prompter.h"

namespace qv {

namespace {

// Shows a text file read-only and lets the user search and print it. The constructor builds the
// window and then loads the file, in chunks of this many bytes so that the progress display can
// advance between reads. The search dialog only collects a FindRequest; findNext() runs it on the
// text view and keeps it in lastFind_, which serves both to repeat the search and to fill the
// dialog next time.
constexpr qint64 kReadChunk = 4096;

}  // namespace

QString ViewScriptKeys::defaultPath() {
    return installedDataFile(QStringLiteral("KEYCODES.TXT"));
}

ViewScriptKeys::ViewScriptKeys(Prompter& prompter, QString path, QWidget* parent,
                               PlacementHook restore, PlacementHook save)
    : QDialog(parent), prompter_(prompter), save_(std::move(save)) {
    setWindowTitle(QStringLiteral("List of Key Abbreviations"));
    auto* layout = new QVBoxLayout(this);
    view_ = new QPlainTextEdit(this);
    view_->setReadOnly(true);
    view_->setFont(QFont(QStringLiteral("Monospace")));
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(view_);

    auto* buttons = new QHBoxLayout;
    auto* find = new QPushButton(QStringLiteral("&Find..."), this);
    auto* findNextButton = new QPushButton(QStringLiteral("Find Next"), this);
    auto* printButton = new QPushButton(QStringLiteral("&Print"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    for (QPushButton* button : {find, findNextButton, printButton, close})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(find, &QPushButton::clicked, this, &ViewScriptKeys::openFind);
    // findNext() is overloaded; the lambda picks the form without arguments, which repeats the
    // last request.
    connect(findNextButton, &QPushButton::clicked, this, [this] { findNext(); });
    connect(printButton, &QPushButton::clicked, this, &ViewScriptKeys::print);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(420, 520);
    // The restore hook follows resize(), so a stored placement replaces the default size. Loading
    // comes last because it needs view_ and uses this window as the parent of its progress window.
    if (restore) restore(this);
    load(path.isEmpty() ? defaultPath() : path);
}

void ViewScriptKeys::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter_.message(
            "List of Key Abbreviations",
            "The file " + QDir::toNativeSeparators(path).toStdString() + " cannot be read.",
            BoxIcon::Exclamation);
        return;
    }
    // The null text in second place means that the progress window has no Cancel button; the loop
    // below therefore never checks for one.
    QProgressDialog progress(QStringLiteral("0 %"), QString(), 0, 100, this);
    progress.setWindowTitle(QStringLiteral("Reading File"));
    // Without this, QProgressDialog waits a while before it appears and a short read would show
    // nothing.
    progress.setMinimumDuration(0);
    // A reported size of 0 is raised to 1, so the percentage cannot divide by zero.
    const qint64 size = std::max<qint64>(file.size(), 1);
    // The decoder keeps its state between calls. A two-byte character whose first byte ends one
    // chunk and whose second begins the next is still read as one character, which decoding each
    // chunk separately would break.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text;
    while (!file.atEnd()) {
        text += decoder(file.read(kReadChunk));
        // For a file of 10000 bytes the three reads end at 4096, 8192 and 10000, which gives 40,
        // 81 and 100 percent. The product is computed in 64 bits before the cast.
        const int percent = static_cast<int>(file.pos() * 100 / size);
        progress.setValue(percent);
        progress.setLabelText(QStringLiteral("%1 %").arg(percent));
    }
    view_->setPlainText(text);
}

// The request is stored before anything is checked, so even a search without a hit fills the
// dialog next time. An empty text returns false without a beep. The search starts at the cursor
// and does not wrap around at the end of the text.
bool ViewScriptKeys::findNext(const FindRequest& request) {
    lastFind_ = request;
    if (request.text.isEmpty()) return false;
    QTextDocument::FindFlags flags;
    if (request.wholeWord) flags |= QTextDocument::FindWholeWords;
    if (request.matchCase) flags |= QTextDocument::FindCaseSensitively;
    if (request.up) flags |= QTextDocument::FindBackward;
    if (view_->find(request.text, flags)) return true;
    QApplication::beep();
    return false;
}

// Cancelling the dialog leaves lastFind_ as it was, so Find Next goes on with the earlier search.
void ViewScriptKeys::openFind() {
    KeysFindDialog dialog(lastFind_, this);
    if (dialog.exec() == QDialog::Accepted) findNext(dialog.request());
}

void ViewScriptKeys::print() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) view_->document()->print(&printer);
}

// Runs for accepting and rejecting alike, so the save hook, if set, sees the window before it
// closes.
void ViewScriptKeys::done(int result) {
    if (save_) save_(this);
    QDialog::done(result);
}

KeysFindDialog::KeysFindDialog(const FindRequest& initial, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Find"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Find What:"), this);
    what_ = new QLineEdit(initial.text, this);
    label->setBuddy(what_);
    row->addWidget(label);
    row->addWidget(what_);
    layout->addLayout(row);
    wholeWord_ = new QCheckBox(QStringLiteral("Match &Whole Word Only"), this);
    matchCase_ = new QCheckBox(QStringLiteral("Match &Case"), this);
    wholeWord_->setChecked(initial.wholeWord);
    matchCase_->setChecked(initial.matchCase);
    layout->addWidget(wholeWord_);
    layout->addWidget(matchCase_);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto* directionLayout = new QHBoxLayout(direction);
    // Radio buttons with the same parent exclude each other, so the group box is enough to link
    // the two. Only up_ is kept as a member: when it is not checked, the direction is down.
    up_ = new QRadioButton(QStringLiteral("Up"), direction);
    auto* down = new QRadioButton(QStringLiteral("Down"), direction);
    (initial.up ? up_ : down)->setChecked(true);
    directionLayout->addWidget(up_);
    directionLayout->addWidget(down);
    layout->addWidget(direction);
    auto* buttons = new QHBoxLayout;
    auto* find = new QPushButton(QStringLiteral("Find"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    find->setDefault(true);
    buttons->addWidget(find);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(find, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

FindRequest KeysFindDialog::request() const {
    // The values fill FindRequest by position: text, whole word, case, up. The last three are all
    // bool, so a wrong order would still compile.
    return {what_->text(), wholeWord_->isChecked(), matchCase_->isChecked(), up_->isChecked()};
}

}  // namespace qv
