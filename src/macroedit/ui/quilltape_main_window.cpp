/*
 * Builds the program's frame around a single EditMacroWindow and gives it a menu whose actions
 * call the editor directly. The editor reports back through signals: its status texts go to the
 * status bar, and its closing closes the frame. In the other direction, closing the frame closes a
 * visible editor, whose own closeEvent ends a recording or playback. start() comes after
 * construction and shows both windows before loading the macro.
 */
#include "macroedit/ui/quilltape_main_window.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>

#include "macroedit/macro_recording.h"
#include "macroedit/ui/edit_macro_window.h"
#include "macroedit/ui/placement.h"
#include "platform/qt/document_mnemonics.h"

namespace qv {

QuilltapeMainWindow::QuilltapeMainWindow(Prompter& prompter, IniFile& settings, QWidget* parent)
    : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Plexa Macro Recorder"));
    area_ = new QMdiArea(this);
    setCentralWidget(area_);
    editor_ = new EditMacroWindow(prompter, settings);
    QMdiSubWindow* sub = area_->addSubWindow(editor_);
    // Keeps the sub-window, and the editor inside it, alive after closing, as editor_ is still
    // used then.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->resize(660, 470);

    QMenu* macro = menuBar()->addMenu(QStringLiteral("&Macro"));
    new DocumentMnemonics(area_, menuBar(), this);
    macro->addAction(QStringLiteral("Mer&ge..."), editor_, &EditMacroWindow::mergeMacro);
    macro->addAction(QStringLiteral("&Save..."), editor_, &EditMacroWindow::saveMacro);
    macro->addSeparator();
    macro->addAction(QStringLiteral("&Record"), editor_, &EditMacroWindow::startRecording);
    // The lambda keeps the action's checked flag from being taken as the speed.
    macro->addAction(QStringLiteral("&Play"), editor_, [this] { editor_->playMacro(); });
    macro->addSeparator();
    macro->addAction(QStringLiteral("E&xit"), editor_, &EditMacroWindow::exitWindow);

    statusBar()->showMessage(
        QStringLiteral("Record stops with %1").arg(QString::fromLatin1(kStopCombinationText)));
    connect(editor_, &EditMacroWindow::statusChanged, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    // Closing the Edit Macro window ends the program.
    connect(editor_, &EditMacroWindow::closed, this, &QMainWindow::close);
    resize(700, 560);
}

bool QuilltapeMainWindow::start(const std::string& path) {
    restoreQuilltapePlacement(this, "PlexaMacroRecorder");
    show();
    // The parent is the sub-window that addSubWindow made around the editor.
    editor_->parentWidget()->show();
    restoreQuilltapePlacement(editor_, "EditMacro");
    return editor_->openMacro(path);
}

void QuilltapeMainWindow::closeEvent(QCloseEvent* event) {
    saveQuilltapePlacement(this, "PlexaMacroRecorder");
    if (editor_->isVisible()) editor_->close();
    QMainWindow::closeEvent(event);
}

}  // namespace qv
