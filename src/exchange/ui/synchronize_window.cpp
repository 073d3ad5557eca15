// The Synchronize window.
#include "exchange/ui/synchronize_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "exchange/sync_file.h"
#include "platform/qt/progress_window.h"
#include "platform/qt/window_placement_qt.h"

namespace qv {

namespace {

// Sends or receives a synchronization file from a small dialog. A button asks for the file, then
// sendTo or receiveFrom begins a pass, runPass steps it under a progress window, and the pass is
// finished. The last path lives in the caller's string, so it outlasts the window. Either button
// closes the window afterwards, even when no file was chosen or the pass failed.
const QString kFilter = "Synchronization Files (*.SYN *.syn)";

// Steps a pass that has already begun; finishing it is left to the caller. Cancel is looked at
// between steps, so a started batch runs to its end, and a Cancel during the last step still
// counts as completed.
template <class Pass>
bool runPass(Pass& pass, QWidget* parent, const char* status) {
    ProgressWindow progress(parent);
    progress.begin("Processing Records", 100);
    progress.setStatus(status);
    bool cancelled = false;
    while (pass.step(kProgressRecordsPerStep)) {
        progress.advance(pass.percent());
        if (progress.cancelRequested()) {
            cancelled = true;
            break;
        }
    }
    // The step that ends the loop skips the advance inside it, so the last percentage is shown
    // here.
    progress.advance(pass.percent());
    progress.finish(cancelled);
    return !cancelled;
}

}  // namespace

SynchronizeWindow::SynchronizeWindow(Store& store, Prompter& prompter, std::string& rememberedPath,
                                     FileChooser chooser, QWidget* parent)
    : QDialog(parent),
      store_(store),
      prompter_(prompter),
      remembered_(rememberedPath),
      chooser_(std::move(chooser)),
      receive_(new QPushButton("&Receive", this)),
      send_(new QPushButton("&Send", this)) {
    setWindowTitle("Synchronize");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        "This option allows to securely synchronize two Quillvane databases.  You can write to "
        "or read from a file that can be located on a floppy disk or other removable media.",
        this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    auto* exit = new QPushButton("E&xit", this);
    row->addStretch();
    row->addWidget(receive_);
    row->addWidget(send_);
    row->addWidget(exit);
    layout->addLayout(row);
    connect(receive_, &QPushButton::clicked, this, &SynchronizeWindow::receive);
    connect(send_, &QPushButton::clicked, this, &SynchronizeWindow::send);
    connect(exit, &QPushButton::clicked, this, &SynchronizeWindow::reject);
    resize(460, 150);
    restorePlacement(this, "Synchronize");
}

void SynchronizeWindow::send() {
    const QString path =
        chooser_.save(this, "File to Send to...", QString::fromStdString(remembered_), kFilter);
    if (!path.isEmpty()) {
        // Stored before the pass runs, so the path is remembered even if sending fails.
        remembered_ = path.toStdString();
        sendTo(remembered_);
    }
    accept();
}

void SynchronizeWindow::receive() {
    const QString path = chooser_.open(this, "File to Receive from...", kFilter);
    if (!path.isEmpty()) {
        remembered_ = path.toStdString();
        receiveFrom(remembered_);
    }
    accept();
}

bool SynchronizeWindow::sendTo(const std::string& path) {
    SyncSend pass(store_, prompter_);
    if (!pass.begin(path)) return false;
    const bool completed = runPass(pass, this, "Sending");
    // finish stands first so that it also runs after Cancel; the other way round, && would skip
    // it.
    return pass.finish(!completed) && completed;
}

bool SynchronizeWindow::receiveFrom(const std::string& path) {
    SyncReceive pass(store_, prompter_);
    if (!pass.begin(path)) return false;
    const bool completed = runPass(pass, this, "Receiving");
    pass.finish();
    // Running to the end is not enough: failed() is asked after finish, so the result takes in the
    // whole pass.
    return completed && !pass.failed();
}

void SynchronizeWindow::done(int result) {
    savePlacement(this, "Synchronize");
    QDialog::done(result);
}

}  // namespace qv
