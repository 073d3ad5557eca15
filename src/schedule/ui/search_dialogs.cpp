// The schedule search's small windows.
#include "schedule/ui/search_dialogs.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/pictures.h"
#include "platform/qt/window_placement_qt.h"

namespace qv {

// Asks the short questions of a schedule search in modal dialogs and shows its matches one at a
// time. A shared base dialog puts each window back where it last was and stores the placement on
// closing, so the derived windows only name their section. Callers run exec() and then read the
// answer from an accessor or from the result code. An entry check and an edit action are passed in
// as callbacks, which keeps tables and parsing out of these windows.
PlacedDialog::PlacedDialog(std::string section, std::string iniPath, QWidget* parent)
    : QDialog(parent), section_(std::move(section)), iniPath_(std::move(iniPath)) {}

void PlacedDialog::showEvent(QShowEvent* event) {
    // A show event can come more than once for the same object, for instance when exec() is called
    // again for the next match. The flag limits the restore to the first.
    if (!restored_) {
        restored_ = true;
        restorePlacement(this, section_, iniPath_);
    }
    QDialog::showEvent(event);
}

// accept(), reject(), Escape and the title bar's close all end up here. The placement is read
// before QDialog::done() hides the window, and a dialog that was not on screen saves nothing.
void PlacedDialog::done(int result) {
    if (isVisible()) savePlacement(this, section_, iniPath_);
    QDialog::done(result);
}

// --- Select match type

MatchTypeWindow::MatchTypeWindow(SearchKind kind, int current, const std::string& iniPath,
                                 QWidget* parent)
    : PlacedDialog("SelectMatchType", iniPath, parent),
      types_(new QButtonGroup(this)),
      begin_(new QPushButton("Begin Search", this)),
      cancel_(new QPushButton("Cancel", this)) {
    setWindowTitle(QString::fromStdString(matchTypeCaption(kind)));
    setObjectName("SelectMatchType");
    auto* layout = new QVBoxLayout(this);
    const std::vector<int>& offered = matchTypesFor(kind);
    // Long lists run in two columns so the window stays on small screens.
    auto* grid = new QGridLayout;
    // Up to 8 types stand in one column. With 9, (9 + 1) / 2 gives 5 rows, so indexes 0 to 4 fill
    // the first column and 5 to 8 the second.
    const int rows = offered.size() > 8 ? static_cast<int>((offered.size() + 1) / 2)
                                        : static_cast<int>(offered.size());
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const int type = offered[i];
        const std::string_view text = kMatchTypeButtons[static_cast<std::size_t>(type)];
        auto* b = new QRadioButton(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), this);
        // The button's id is the match type itself, not its place in the list, so chosen() can
        // return checkedId() without a lookup.
        types_->addButton(b, type);
        grid->addWidget(b, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
        if (type == current) b->setChecked(true);
    }
    // A current type that this kind does not offer falls back to kMatchIgnore, which therefore has
    // to be in the list of each kind.
    if (!types_->checkedButton()) types_->button(kMatchIgnore)->setChecked(true);
    types_->checkedButton()->setFocus();
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(begin_);
    layout->addLayout(buttons);
    begin_->setDefault(true);
    connect(begin_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

int MatchTypeWindow::chosen() const {
    return types_->checkedId();
}

QAbstractButton* MatchTypeWindow::typeButton(int type) const {
    return types_->button(type);
}

// --- Enter Upper Limit

UpperLimitWindow::UpperLimitWindow(const QString& lower, const QString& upper,
                                   std::function<bool(const QString&)> accepts,
                                   const std::string& iniPath, QWidget* parent)
    : PlacedDialog("EnterUpperLimit", iniPath, parent),
      lower_(new QLineEdit(lower, this)),
      upper_(new QLineEdit(upper, this)),
      ok_(new QPushButton("&OK", this)),
      accepts_(std::move(accepts)) {
    setWindowTitle("Enter Upper Limit");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (QLineEdit* e : {lower_, upper_}) {
        // Set after the text was given, so it also cuts a longer initial limit to 20 characters.
        e->setMaxLength(20);
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 24);
    }
    lower_->setReadOnly(true);
    form->addRow("&Lower Limit:", lower_);
    form->addRow("&Upper Limit:", upper_);
    layout->addLayout(form);
    auto* cancel = new QPushButton("&Cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &UpperLimitWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    upper_->setFocus();
}

// The check runs on the text exactly as typed and may store the parsed value as it does so. A
// refusal returns before the base accept(), so exec() goes on and the selected text can be typed
// over. With no check given, any text is taken.
void UpperLimitWindow::accept() {
    if (accepts_ && !accepts_(upper_->text())) {
        upper_->setFocus();
        upper_->selectAll();
        return;
    }
    PlacedDialog::accept();
}

// --- What do you want to do?

SearchTaskWindow::SearchTaskWindow(bool anyTagged, const std::string& iniPath, QWidget* parent)
    : PlacedDialog("SearchTask", iniPath, parent) {
    setWindowTitle("Search");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("What do you want to do?", this));
    auto* row = new QHBoxLayout;
    const std::pair<const char*, SearchTask> offered[] = {{"&Edit", SearchTask::Edit},
                                                          {"&Select", SearchTask::Select},
                                                          {"&Unselect", SearchTask::Unselect},
                                                          {"&Cancel", SearchTask::Cancel}};
    for (const auto& [text, task] : offered) {
        // Without selected tasks the window closes up around the other buttons.
        if (task == SearchTask::Unselect && !anyTagged) continue;
        auto* b = new QPushButton(text, this);
        // The key keeps the ampersand, so button() has to be asked for "&Edit", not "Edit".
        buttons_[text] = b;
        row->addWidget(b);
        // The task is captured by value because the array it comes from is gone by the time a
        // button is clicked.
        connect(b, &QPushButton::clicked, this, [this, task] {
            answer_ = task;
            if (task == SearchTask::Cancel)
                reject();
            else
                accept();
        });
    }
    // Enter alone changes nothing. The entry is sure to exist, as only "&Unselect" can be skipped
    // above.
    buttons_["&Cancel"]->setDefault(true);
    layout->addLayout(row);
}

QPushButton* SearchTaskWindow::button(const QString& text) const {
    const auto found = buttons_.find(text);
    return found == buttons_.end() ? nullptr : found->second;
}

// --- The match on show

MatchFoundWindow::MatchFoundWindow(const std::string& dateFormat, const std::string& iniPath,
                                   QWidget* parent)
    : PlacedDialog("SearchMatch", iniPath, parent),
      dateFormat_(dateFormat),
      summary_(new QLabel(this)),
      edit_(new QPushButton("&Edit This", this)),
      next_(new QPushButton("&Find Next", this)) {
    setWindowTitle("Matching Task");
    auto* layout = new QVBoxLayout(this);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary_->setMinimumWidth(summary_->fontMetrics().averageCharWidth() * 50);
    layout->addWidget(summary_);
    auto* close = new QPushButton("&Close", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(edit_);
    buttons->addWidget(next_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    next_->setDefault(true);
    edit_->setEnabled(false);
    // The identity is read at the click, so the button follows the latest showTask(); 0 means no
    // task has been shown yet.
    connect(edit_, &QPushButton::clicked, this, [this] {
        if (editTask_ && taskId_) editTask_(taskId_);
    });
    // FindNext is 2 and so differs from both QDialog codes, while Close and Escape give 0, the
    // value of Closed.
    connect(next_, &QPushButton::clicked, this, [this] { done(FindNext); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void MatchFoundWindow::setEditTask(std::function<void(std::int32_t)> edit) {
    editTask_ = std::move(edit);
    edit_->setEnabled(static_cast<bool>(editTask_));
}

// Can be called again while the window is open, as after an edit. Values are escaped because the
// label renders HTML: a description holding "<b>" appears as typed instead of turning bold.
void MatchFoundWindow::showTask(const ScheduleRecord& task) {
    taskId_ = task.ID;
    auto row = [](const QString& label, const std::string& value) {
        return "<tr><td><b>" + label + "</b></td><td>" +
               QString::fromStdString(value).toHtmlEscaped() + "</td></tr>";
    };
    summary_->setText("<table>" + row("Date:", FormatDate(task.Date, dateFormat_)) +
                      row("Time:", formatTimePicture(task.Time, "T3")) +
                      row("Category:", task.Category) + row("Description:", task.Description) +
                      row("Task Type:", task.TaskType) + row("Schedule Type:", task.ScheduleType) +
                      "</table>");
}

}  // namespace qv
