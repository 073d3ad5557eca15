// The list shows the event list row for row; every edit changes the list and refills the rows.
#include "macroedit/ui/edit_macro_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "macroedit/macro_editor.h"
#include "macroedit/macro_playback.h"
#include "macroedit/ui/macro_entry_dialogs.h"
#include "macroedit/ui/placement.h"
#include "platform/qt/file_dialogs.h"

namespace qv {

namespace {

// "Macros|*.MAC|Quillvane Script|*.QVS" as Qt writes filters; names match in either case.
QString qtFilter(const QString& filter) {
    // The text is split at the bars and read in pairs: "Macros|*.MAC|Quillvane Script|*.QVS" gives
    // "Macros (*.MAC *.mac);;Quillvane Script (*.QVS *.qvs)". A label left without a pattern at
    // the end is dropped.
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& pattern = parts[i + 1];
        filters << QStringLiteral("%1 (%2 %3)").arg(parts[i], pattern, pattern.toLower());
    }
    return filters.join(QStringLiteral(";;"));
}

// With autoDefault off, Enter does not press a button that merely has the focus if the buttons
// ever sit in a dialog.
QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

EditMacroWindow::EditMacroWindow(Prompter& prompter, IniFile& settings, QWidget* parent)
    : QWidget(parent), prompter_(prompter), settings_(settings) {
    setWindowTitle(QStringLiteral("Edit Macro"));
    // The object outlives its closing, because the frame keeps a plain pointer to it and still
    // asks it whether it is visible.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Both choosers are plain members set here, so a caller can replace them after construction;
    // the edit methods only rely on getting a path or an empty text back.
    chooseOpenFile = [this](const QString& title, const QString& filter) {
        return chooseFileToOpen(this, title, QString(), qtFilter(filter));
    };
    chooseSaveFile = [this](const QString& title, const QString& filter, const QString& proposal) {
        return chooseFileToSave(this, title, proposal, qtFilter(filter));
    };

    auto* layout = new QHBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setColumnCount(3);
    list_->setHeaderLabels(
        {QStringLiteral("Message"), QStringLiteral("Parameters"), QStringLiteral("Time")});
    list_->setRootIsDecorated(false);
    // Spares the view from measuring each row of a long macro; it holds only while the rows all
    // have the same height.
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->header()->resizeSection(0, 170);
    list_->header()->resizeSection(1, 150);
    list_->setMinimumWidth(400);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &EditMacroWindow::editEvent);
    layout->addWidget(list_, 1);

    auto* side = new QVBoxLayout;
    auto* add = button(QStringLiteral("&Add"), this);
    auto* edit = button(QStringLiteral("&Edit"), this);
    auto* remove = button(QStringLiteral("&Delete"), this);
    auto* fasterButton = button(QStringLiteral("&Faster"), this);
    auto* slowerButton = button(QStringLiteral("S&lower"), this);
    auto* filter = button(QStringLiteral("Filter &Mouse"), this);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    up->setToolTip(QStringLiteral("Move up"));
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    down->setToolTip(QStringLiteral("Move down"));
    auto* merge = button(QStringLiteral("Mer&ge"), this);
    auto* save = button(QStringLiteral("&Save"), this);
    auto* exit = button(QStringLiteral("E&xit"), this);
    advanced_ = new QCheckBox(QStringLiteral("Advanced Mode"), this);
    recordButton_ = button(QStringLiteral("Rec&ord"), this);
    recordButton_->setToolTip(
        QStringLiteral("Record the desktop into the macro after the selected event; %1 stops")
            .arg(QString::fromLatin1(kStopCombinationText)));
    playButton_ = button(QStringLiteral("Pla&y"), this);
    playButton_->setToolTip(QStringLiteral("Play the macro on the desktop"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{add, edit, remove, fasterButton, slowerButton, filter}) {
        side->addWidget(w);
    }
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(up);
    arrows->addWidget(down);
    side->addLayout(arrows);
    side->addWidget(merge);
    side->addSpacing(8);
    side->addWidget(recordButton_);
    side->addWidget(playButton_);
    side->addStretch();
    side->addWidget(advanced_);
    side->addWidget(save);
    side->addWidget(exit);
    layout->addLayout(side);

    connect(add, &QPushButton::clicked, this, &EditMacroWindow::addEvent);
    connect(edit, &QPushButton::clicked, this, &EditMacroWindow::editEvent);
    connect(remove, &QPushButton::clicked, this, &EditMacroWindow::deleteEvent);
    connect(fasterButton, &QPushButton::clicked, this, &EditMacroWindow::faster);
    connect(slowerButton, &QPushButton::clicked, this, &EditMacroWindow::slower);
    connect(filter, &QPushButton::clicked, this, &EditMacroWindow::filterMouse);
    connect(up, &QToolButton::clicked, this, &EditMacroWindow::moveUp);
    connect(down, &QToolButton::clicked, this, &EditMacroWindow::moveDown);
    connect(merge, &QPushButton::clicked, this, &EditMacroWindow::mergeMacro);
    connect(save, &QPushButton::clicked, this, &EditMacroWindow::saveMacro);
    connect(exit, &QPushButton::clicked, this, &EditMacroWindow::exitWindow);
    // One button serves both ways, decided at the moment of the click. A stop from here passes
    // true, since the click on the button was itself recorded and has to be dropped.
    connect(recordButton_, &QPushButton::clicked, this,
            [this] { recording() ? stopRecording(true) : startRecording(); });
    // The lambda swallows the bool that clicked carries; connected directly, its false would
    // arrive as a speed of 0 instead of the default 1.0.
    connect(playButton_, &QPushButton::clicked, this, [this] { playMacro(); });
    resize(560, 420);
}

// The recorder's callback and the playing thread both use this object, so both end before the
// members go. The join is also required by std::thread, which terminates the program when
// destroyed while joinable.
EditMacroWindow::~EditMacroWindow() {
    if (recorder_) recorder_->stop();
    stopPlaying_ = true;
    if (player_.joinable()) player_.join();
}

bool EditMacroWindow::openMacro(const std::string& path) {
    std::string chosen = path;
    if (chosen.empty()) {
        chosen = chooseOpenFile(QString::fromLatin1(kSelectMacroTitle),
                                QString::fromLatin1(kMacroFilter))
                     .toStdString();
        if (chosen.empty()) return false;
    }
    // Kept as the name saveMacro proposes; merging another file does not change it.
    path_ = chosen;
    if (!LoadMacro(macro_, chosen, prompter_)) return false;
    refill(0);
    return true;
}

// Rows and macro entries share their numbering, so the result indexes macro_ directly. It is -1
// when nothing is selected, which callers must handle before casting it to an unsigned index.
int EditMacroWindow::selectedRow() const {
    QTreeWidgetItem* item = list_->currentItem();
    return item ? list_->indexOfTopLevelItem(item) : -1;
}

// Rows out of range are ignored, so refill can pass -1 for an empty list or a missing selection.
void EditMacroWindow::selectRow(int row) {
    if (row >= 0 && row < list_->topLevelItemCount()) {
        list_->setCurrentItem(list_->topLevelItem(row));
        list_->scrollToItem(list_->currentItem());
    }
}

// Clearing the list deletes its items and loses the selection, so callers work out the row to
// select before the call. The rows are collected first and added in one step rather than one by
// one.
void EditMacroWindow::refill(int row) {
    list_->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(macro_.size()));
    for (const MacroEntry& entry : macro_.entries()) {
        auto* item = new QTreeWidgetItem({QString::fromStdString(entry.messageText),
                                          QString::fromStdString(entry.parameterText),
                                          QString::fromStdString(entry.timeText)});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        rows << item;
    }
    list_->addTopLevelItems(rows);
    // A row past the end falls back to the last one: with 4 rows left, 4 becomes 3. An empty list
    // gives -1, and nothing is selected.
    selectRow(std::min(row, list_->topLevelItemCount() - 1));
}

// Runs the form modally on the given event and returns nothing on cancel, so callers leave the
// macro untouched. Advanced Mode is read at each opening, so switching it affects the next form.
std::optional<MacroEvent> EditMacroWindow::runEntryForm(const MacroEvent& event) {
    MacroEntryWindow form(event, advanced_->isChecked(), prompter_, this);
    if (form.exec() != QDialog::Accepted) return std::nullopt;
    return form.event();
}

// The form starts as a copy of the selected event, set 1 ms earlier: with an event at 500 selected
// it proposes 499. Without a selection it starts as a key-down with zeros. The row returned by
// add() is selected afterwards.
void EditMacroWindow::addEvent() {
    if (!confirmDirectEdit(settings_, prompter_)) return;
    const int row = selectedRow();
    MacroEvent event{kMsgKeyDown, 0, 0, 0, 0};
    if (row >= 0) {
        event = macro_.at(static_cast<std::size_t>(row)).event;
        // At time 0 the new event takes time 0 too and still goes before the selected one.
        if (event.time > 0) --event.time;
    }
    const std::optional<MacroEvent> entered = runEntryForm(event);
    if (!entered) return;
    refill(static_cast<int>(macro_.add(*entered)));
}

// The selection is checked before the confirmation, so nothing is asked when there is nothing to
// edit. The row that change() returns is selected, not the old one, as the two can differ when the
// time was edited.
void EditMacroWindow::editEvent() {
    const int row = selectedRow();
    if (row < 0) return;
    if (!confirmDirectEdit(settings_, prompter_)) return;
    const std::optional<MacroEvent> entered =
        runEntryForm(macro_.at(static_cast<std::size_t>(row)).event);
    if (!entered) return;
    refill(static_cast<int>(macro_.change(static_cast<std::size_t>(row), *entered)));
}

void EditMacroWindow::deleteEvent() {
    const int row = selectedRow();
    if (row < 0) return;
    if (!confirmDirectEdit(settings_, prompter_)) return;
    macro_.remove(static_cast<std::size_t>(row));
    // The same number now belongs to the event that followed the deleted one; after deleting the
    // last event, refill selects the new last.
    refill(row);
}

void EditMacroWindow::faster() {
    macro_.faster();
    // The argument is evaluated before refill clears the list, so the selection survives; -1
    // simply leaves nothing selected.
    refill(selectedRow());
}

void EditMacroWindow::slower() {
    macro_.slower();
    refill(selectedRow());
}

void EditMacroWindow::filterMouse() {
    const int answer =
        prompter_.ask({"Filter", "Do you wish to filter out all mouse-related messages?",
                       BoxIcon::Question, kButtonYes + kButtonNo, kButtonNo});
    // Any answer other than Yes leaves the macro alone. After filtering, old row numbers no longer
    // fit, so the selection returns to the top.
    if (answer != kButtonYes) return;
    macro_.filterMouse();
    refill(0);
}

void EditMacroWindow::moveUp() {
    const int row = selectedRow();
    if (row < 0) return;
    // Selecting the returned row lets repeated clicks keep working on the event being moved.
    refill(static_cast<int>(macro_.moveUp(static_cast<std::size_t>(row))));
}

void EditMacroWindow::moveDown() {
    const int row = selectedRow();
    if (row < 0) return;
    refill(static_cast<int>(macro_.moveDown(static_cast<std::size_t>(row))));
}

void EditMacroWindow::mergeMacro() {
    // A cancelled choice or a file that cannot be read leaves the macro as it is.
    const std::string other =
        chooseOpenFile(QString::fromLatin1(kSelectMacroTitle), QString::fromLatin1(kMacroFilter))
            .toStdString();
    if (other.empty()) return;
    // Without a selection the row is -1, which would become a huge index in the cast below; 0 is
    // used instead.
    const int row = std::max(selectedRow(), 0);
    if (MergeMacroFile(macro_, static_cast<std::size_t>(row), other, prompter_)) refill(row);
}

void EditMacroWindow::saveMacro() {
    const std::string chosen =
        chooseSaveFile(QString::fromLatin1(kSaveMacroTitle), QString::fromLatin1(kSaveMacroFilter),
                       QString::fromStdString(path_))
            .toStdString();
    if (chosen.empty()) return;
    // The window closes once the macro is safely written; after a failure the edits are still
    // here to be saved under another name.
    if (SaveOrExport(macro_, chosen, prompter_)) close();
}

void EditMacroWindow::exitWindow() {
    close();
}

// Recording and playing exclude each other, so a macro never records its own playback. The new
// recorder stays local until it has started; after a failure recorder_ is still null and
// recording() stays false.
void EditMacroWindow::startRecording() {
    if (recorder_ || playing()) return;
    std::unique_ptr<InputRecorder> recorder = makeRecorder ? makeRecorder() : nullptr;
    {
        std::lock_guard lock(recordingLock_);
        // A fresh object is needed each time, since a finished recording takes no more events.
        recording_ = MacroRecording();
    }
    // The stop keys end the recording; the program that has the focus never gets them.
    if (recorder) recorder->reserveKeys(kStopVirtualKey, kModifierControl | kModifierShift);
    // The callback runs on the recorder's thread, so it touches recording_ only under the lock and
    // leaves the widgets alone.
    const bool started = recorder && recorder->start([this](const InputEvent& input) {
        bool stop = false;
        {
            std::lock_guard lock(recordingLock_);
            stop = recording_.add(input);
        }
        // Stopping destroys the recorder whose callback is running and updates widgets, so it is
        // handed to the window's thread, after the lock is released.
        if (stop) QMetaObject::invokeMethod(this, [this] { stopRecording(false); });
    });
    if (!started) {
        prompter_.ask({"Error",
                       "The desktop cannot be recorded" +
                           (recorder ? ": " + recorder->error() : std::string(".")),
                       BoxIcon::Exclamation, kButtonOk, kButtonOk});
        return;
    }
    recorder_ = std::move(recorder);
    recordButton_->setText(QStringLiteral("Sto&p"));
    emit statusChanged(QStringLiteral("Recording: press %1 or Stop to end")
                           .arg(QString::fromLatin1(kStopCombinationText)));
}

void EditMacroWindow::stopRecording(bool byClick) {
    // A stop can arrive twice, from the button and from the queued call of the stop keys; the
    // second finds no recorder and does nothing.
    if (!recorder_) return;
    // Stopped before the lock is taken: the callback needs the same lock, so a stop() that waited
    // for it while the lock was held would deadlock.
    recorder_->stop();
    recorder_.reset();
    std::vector<MacroEvent> events;
    {
        std::lock_guard lock(recordingLock_);
        recording_.finish();
        if (byClick) recording_.dropTrailingClick();
        // Copied out so that merging and refilling run without the lock.
        events = recording_.events();
    }
    recordButton_->setText(QStringLiteral("Rec&ord"));
    const int row = std::max(selectedRow(), 0);
    macro_.merge(static_cast<std::size_t>(row), events);
    refill(row);
    emit statusChanged(QStringLiteral("Recorded %1 events").arg(events.size()));
}

void EditMacroWindow::playMacro(double speed) {
    if (recorder_ || playing()) return;
    std::unique_ptr<InputPlayer> player = makePlayer ? makePlayer() : nullptr;
    if (!player) {
        prompter_.ask({"Error", "The macro cannot be played on this desktop.", BoxIcon::Exclamation,
                       kButtonOk, kButtonOk});
        return;
    }
    // Must be cleared before the thread starts, or a stop left from an earlier closing would end
    // this playback.
    stopPlaying_ = false;
    playButton_->setEnabled(false);
    emit statusChanged(QStringLiteral("Playing"));
    // The keys go to the window that has the focus: the frame steps aside first.
    window()->showMinimized();
    // The thread owns the player and a copy of the events, so edits made while it plays do not
    // reach it.
    player_ = std::thread([this, speed, events = macro_.events(), player = std::move(player)] {
        // Gives the minimized frame time to hand over the focus. This wait does not look at
        // stopPlaying_, so closing the window meanwhile waits until it is over.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        PlaybackControl control;
        control.speed = speed;
        // Made after the pause because its clock starts on creation; made earlier, events due in
        // the first 1500 ms would all be overdue and come in a burst.
        control.waitUntil = sleepingWaiter([this] { return stopPlaying_.load(); });
        // How far it got is nothing to tell: the window only waits for the playing to end.
        (void)PlayMacro(events, *player, control);
        // A thread cannot join itself, so the end is posted to the window's thread.
        QMetaObject::invokeMethod(this, [this] { finishPlaying(); });
    });
}

void EditMacroWindow::finishPlaying() {
    // playing() stays true until this join, which keeps a new recording or playback from starting
    // too early. closeEvent may already have joined the thread, hence the check.
    if (player_.joinable()) player_.join();
    playButton_->setEnabled(true);
    window()->showNormal();
    emit statusChanged(QStringLiteral("Played"));
    emit playFinished();
}

// A running recording is merged into the macro first, with no click to drop. The join then blocks
// the window's thread until the player has seen the stop flag, which the waiter checks every 50
// ms. closed() comes last because the frame answers it by closing itself.
void EditMacroWindow::closeEvent(QCloseEvent* event) {
    if (recorder_) stopRecording(false);
    stopPlaying_ = true;
    if (player_.joinable()) player_.join();
    saveQuilltapePlacement(this, "EditMacro");
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace qv
