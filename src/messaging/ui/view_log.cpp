// The log viewer window, its loading progress and its search dialog.
#include "messaging/ui/view_log.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/prompter.h"
#include "platform/qt/window_placement_qt.h"

namespace qv {

namespace {
// Bytes per read; several reads fit in one timer tick while the tick stays short.
constexpr std::size_t kBytesPerRead = 1 << 20;
// Checked between reads, so a tick can run over by the length of one read.
constexpr qint64 kTickBudgetMs = 15;
// The list learns of new lines this often while loading, not on every tick: each time it
// lays out all its rows again, which with a million rows costs more than the reading.
constexpr qint64 kListCatchUpMs = 250;
}  // namespace

// Reports the rows announced so far, not the lines already read. The reader can therefore run
// ahead without the view asking for rows it has not been told of.
int LogLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

// Each line is turned into a QString only when the view asks for it, so a large log is not held a
// second time as Qt strings.
QVariant LogLinesModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown_) return {};
    const std::string_view line = lines_.line(static_cast<std::size_t>(index.row()));
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

// Announces the lines read since the last call: with 1000 shown and 1500 read, rows 1000 to 1499
// are inserted. With nothing new it returns early, since an insert needs a last row not below the
// first. shown_ must change between the begin and end calls, as the model rules of Qt require.
void LogLinesModel::catchUp() {
    const int total = static_cast<int>(lines_.size());
    if (total <= shown_) return;
    beginInsertRows({}, shown_, total - 1);
    shown_ = total;
    endInsertRows();
}

LogLoadProgress::LogLoadProgress(QWidget* parent) : QDialog(parent) {
    setWindowTitle("View Log");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Reading File", this));
    percent_ = new QLabel("0% Completed", this);
    layout->addWidget(percent_);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    layout->addWidget(bar_);
    auto* cancel = new QPushButton("Cancel", this);
    connect(cancel, &QPushButton::clicked, this, &LogLoadProgress::cancelRequested);
    layout->addWidget(cancel, 0, Qt::AlignRight);
}

void LogLoadProgress::setPercent(int percent) {
    percent_->setText(QString("%1% Completed").arg(percent));
    bar_->setValue(percent);
}

QString LogLoadProgress::percentText() const {
    return percent_->text();
}

// Escape and the window's close button arrive here. The base method is not called, so the dialog
// stays up while the log window asks whether to stop, and endLoading is what removes it.
void LogLoadProgress::reject() {
    emit cancelRequested();
}

LogFindDialog::LogFindDialog(const LogSearch& current, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Searching Text...");
    text_ = new QLineEdit(QString::fromStdString(current.text), this);
    // A longer text handed in from an earlier search is cut to 20 characters too.
    text_->setMaxLength(20);
    wholeWord_ = new QCheckBox("Match &Whole Word Only", this);
    wholeWord_->setChecked(current.wholeWord);
    matchCase_ = new QCheckBox("Match &Case", this);
    matchCase_->setChecked(current.matchCase);
    auto* direction = new QGroupBox("Direction", this);
    // Radio buttons with the same parent exclude each other, so one of the two is always on and
    // search() needs to read only "Down".
    up_ = new QRadioButton("Up", direction);
    down_ = new QRadioButton("Down", direction);
    (current.down ? down_ : up_)->setChecked(true);
    auto* dirLayout = new QHBoxLayout(direction);
    dirLayout->addWidget(up_);
    dirLayout->addWidget(down_);
    auto* findButton = new QPushButton("Find", this);
    findButton->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    connect(findButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* what = new QHBoxLayout;
    what->addWidget(new QLabel("Find What:", this));
    what->addWidget(text_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(findButton);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(what);
    layout->addWidget(wholeWord_);
    layout->addWidget(matchCase_);
    layout->addWidget(direction);
    layout->addLayout(buttons);
}

LogSearch LogFindDialog::search() const {
    LogSearch s;
    s.text = text_->text().toStdString();
    s.wholeWord = wholeWord_->isChecked();
    s.matchCase = matchCase_->isChecked();
    s.down = down_->isChecked();
    return s;
}

// The model is given the reader's own line store, so reader_ must be constructed before model_.
// New lines reach the model without being passed on; only their number has to be announced through
// catchUp.
ViewLogWindow::ViewLogWindow(Prompter& prompter, std::string path, QWidget* parent)
    : QWidget(parent),
      prompter_(prompter),
      path_(std::move(path)),
      model_(new LogLinesModel(reader_.lines(), this)),
      list_(new QListView(this)),
      findNext_(new QPushButton("Find Next", this)),
      loadTimer_(new QTimer(this)) {
    setObjectName("ViewLog");
    setWindowTitle("View Log");
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // Without Courier New the system may substitute a proportional font, so the font actually
    // resolved is tested.
    if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    list_->setFont(font);
    list_->setModel(model_);
    list_->setUniformItemSizes(true);  // a million rows stay cheap to lay out
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* printButton = new QPushButton("&Print", this);
    auto* findButton = new QPushButton("&Find...", this);
    auto* closeButton = new QPushButton("&Close", this);
    // Stays off until find has stored a search to repeat.
    findNext_->setEnabled(false);
    connect(printButton, &QPushButton::clicked, this, &ViewLogWindow::print);
    connect(findButton, &QPushButton::clicked, this, &ViewLogWindow::openFindDialog);
    connect(findNext_, &QPushButton::clicked, this, &ViewLogWindow::findNext);
    // Inside the frame the window is the sub-window around this widget: both go.
    connect(closeButton, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            sub->close();
        } else {
            close();
        }
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printButton);
    buttons->addWidget(findButton);
    buttons->addWidget(findNext_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);
    resize(760, 420);
    connect(loadTimer_, &QTimer::timeout, this, &ViewLogWindow::loadStep);
    // Waits for the event loop, so the caller can show the window and connect to loadFinished
    // before loading starts or an error box appears.
    QTimer::singleShot(0, this, &ViewLogWindow::startLoading);
}

ViewLogWindow::~ViewLogWindow() = default;

void ViewLogWindow::startLoading() {
    const auto result = reader_.open(path_);
    const std::string name = path_.substr(path_.find_last_of('/') + 1);
    if (result == LogFileReader::OpenResult::Failed) {
        // Both texts in one box: a log that does not exist (logging off) is one fault, not two.
        prompter_.message("File Load Error",
                          name + " File Load Error.  Error: " + reader_.errorText() +
                              ".\r\rPlease note this errorcode:  " +
                              std::to_string(reader_.errorNumber()) + "; " + reader_.errorText(),
                          BoxIcon::Exclamation);
        list_->setEnabled(false);
        emit loadFinished();
        return;
    }
    if (result == LogFileReader::OpenResult::Refused) {
        prompter_.message("File Load Error",
                          name + " File Load Error.  Error: " + reader_.refusal() + ".",
                          BoxIcon::Exclamation);
        list_->setEnabled(false);
        emit loadFinished();
        return;
    }
    if (result == LogFileReader::OpenResult::Empty) {
        prompter_.message("File Load Error",
                          name + " File Load Error.  The file you've requested contains no text.");
        list_->setEnabled(false);
        emit loadFinished();
        return;
    }
    progress_ = new LogLoadProgress(this);
    connect(progress_, &LogLoadProgress::cancelRequested, this, &ViewLogWindow::askToStop);
    progress_->show();
    shownPercent_ = 0;
    loadTimer_->start(0);
}

void ViewLogWindow::loadStep() {
    QElapsedTimer budget;
    budget.start();
    // One read is done whatever the budget, so each tick makes progress.
    bool more = reader_.step(kBytesPerRead);
    // While the list is still empty the tick stops after one read, to get the first lines on
    // screen sooner. Later ticks go on reading until the budget is spent.
    while (more && model_->rowCount() > 0 && budget.elapsed() < kTickBudgetMs)
        more = reader_.step(kBytesPerRead);
    // The first lines are shown at once; later ones join the list every so often.
    if (model_->rowCount() == 0 || !sinceCatchUp_.isValid() ||
        sinceCatchUp_.elapsed() >= kListCatchUpMs) {
        model_->catchUp();
        sinceCatchUp_.start();
    }
    const int percent = reader_.percent();
    // The label is touched only when the whole percentage changes, not on every tick.
    if (percent != shownPercent_ && progress_) {
        shownPercent_ = percent;
        progress_->setPercent(percent);
    }
    if (!more) endLoading();
}

// Ends both a complete load and one the user stopped; lines read up to then stay in the list.
void ViewLogWindow::endLoading() {
    loadTimer_->stop();
    reader_.stop();
    // Needed because loadStep holds back new lines between its list updates, so some may have been
    // read but not yet shown.
    model_->catchUp();
    if (progress_) {
        progress_->hide();
        // The call may come from this dialog's own cancelRequested signal, so it must not be
        // deleted on the spot.
        progress_->deleteLater();
        progress_ = nullptr;
    }
    emit loadFinished();
}

// Reads the rest in one go without returning to the event loop, so the caller waits for it.
// endLoading runs only if a load was under way, which avoids a second loadFinished after a normal
// end.
void ViewLogWindow::finishLoading() {
    while (!reader_.done()) reader_.step(1 << 20);
    if (loadTimer_->isActive() || progress_) endLoading();
    model_->catchUp();
}

void ViewLogWindow::askToStop() {
    if (reader_.done()) return;
    // Reading pauses while the question is open, so the load cannot finish and remove the progress
    // dialog behind it.
    loadTimer_->stop();
    const std::string name = path_.substr(path_.find_last_of('/') + 1);
    MessageBoxRequest box;
    box.caption = "Cancel Request";
    box.text = "Are you certain you want to stop loading " + name + "?";
    box.icon = BoxIcon::Exclamation;
    box.buttons = kButtonOk | kButtonCancel;
    box.defaultButton = kButtonCancel;
    if (prompter_.ask(box) == kButtonOk) {
        endLoading();
    } else if (!reader_.done()) {
        // Goes on from where the reader stood; nothing is read again.
        loadTimer_->start(0);
    }
}

std::optional<std::size_t> ViewLogWindow::highlighted() const {
    const QModelIndex current = list_->currentIndex();
    // A list can have a current row that is not selected, and such a row does not count as a
    // highlight.
    if (!current.isValid() || !list_->selectionModel()->isSelected(current)) return std::nullopt;
    return static_cast<std::size_t>(current.row());
}

void ViewLogWindow::find(const LogSearch& search) {
    search_ = search;
    findNext_->setEnabled(true);
    findNext();
}

void ViewLogWindow::findNext() {
    const LogLines& lines = reader_.lines();
    // Searches only the rows already in the list, even if more lines have been read, because a hit
    // must have a row that can be selected. The highlighted row is passed in as the place to go on
    // from.
    const auto found = findInLines(
        static_cast<std::size_t>(model_->rowCount()),
        [&lines](std::size_t i) { return lines.line(i); }, search_, highlighted(), prompter_);
    if (!found) return;
    const QModelIndex index = model_->index(static_cast<int>(*found));
    // Selecting the hit also makes it the highlighted row, from which the next search continues.
    list_->setCurrentIndex(index);
    list_->scrollTo(index);
}

void ViewLogWindow::openFindDialog() {
    LogFindDialog dialog(search_, this);
    if (dialog.exec() == QDialog::Accepted) {
        find(dialog.search());
    } else {
        // Cancel turns "Find Next" off but leaves search_ alone, so the dialog opens with the
        // former values next time.
        findNext_->setEnabled(false);
    }
}

void ViewLogWindow::closeEvent(QCloseEvent* event) {
    // Stops the reading at once, as deletion may follow only later.
    loadTimer_->stop();
    savePlacement(this, "ViewLog");
    event->accept();
}

// With an area the log sits in a sub-window, and both it and the log window delete themselves on
// closing; without one it is a window of its own. The returned pointer is valid only until that
// close.
ViewLogWindow* ViewLog(Prompter& prompter, QMdiArea* area, const std::string& path) {
    auto* window = new ViewLogWindow(prompter, path);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    restorePlacement(window, "ViewLog");
    window->show();
    return window;
}

}  // namespace qv
