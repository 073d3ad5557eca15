// ScriptingStartProgramAdvanced: the options dialog of a "Start Program" item.
#include "script/ui/start_program_advanced.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/fixed_text.h"
#include "script/program_items.h"

namespace qv {
namespace {

// Edits the start options of a script item: waiting, time-out, priority, window mode and start
// type. fill() reads them from three fields of the item into the widgets, and save() writes them
// back when OK is pressed; Cancel leaves the item untouched. Each radio group uses its button ids
// as the data itself, so the tables below define both what is shown and what is stored. This width
// is the one the start type's text is fitted to.
constexpr std::size_t kStartTypeWidth = 20;

// The value becomes the button's id in its group, so checkedId() returns exactly what goes into
// the options.
struct Choice {
    const char* label;
    int value;
};

constexpr Choice kPriorities[] = {{"Low", 1}, {"Normal", 2}, {"High", 3}};
// The values have a gap, from 3 to 7, so a mode has to be looked up by its value and never by its
// position in the table.
constexpr Choice kWindowModes[] = {{"Start and give focus", 1},
                                   {"Start minimized with focus", 2},
                                   {"Start maximized with focus", 3},
                                   {"Start minimized without focus", 7},
                                   {"Start without focus", 8}};

// The array is taken by reference so that its length is deduced. The box owns the buttons, while
// the group makes them exclusive and maps each one to its value.
template <std::size_t N>
QGroupBox* radioGroup(const QString& title, const Choice (&choices)[N], QButtonGroup* group,
                      QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    for (const Choice& choice : choices) {
        auto* button = new QRadioButton(QString::fromUtf8(choice.label), box);
        group->addButton(button, choice.value);
        layout->addWidget(button);
    }
    return box;
}

}  // namespace

// The position is the button's id, and save() turns it back into the text. The item stores the
// text and not the position.
const std::array<const char*, 7> ScriptingStartProgramAdvanced::kStartTypes = {
    "Open", "View", "Print", "Edit", "Play", "Find", "Explore"};

ScriptingStartProgramAdvanced::ScriptingStartProgramAdvanced(ScriptItem& item, QWidget* parent)
    : QDialog(parent), item_(item) {
    setWindowTitle(tr("Advanced"));
    setModal(true);
    wait_ = new QCheckBox(tr("Wait For Program End"), this);
    timeOut_ = new QSpinBox(this);
    timeOut_->setRange(0, 999999);
    auto* timeOutLabel = new QLabel(tr("Time out for wait (seconds):"), this);
    timeOutLabel->setBuddy(timeOut_);
    priority_ = new QButtonGroup(this);
    windowMode_ = new QButtonGroup(this);
    startType_ = new QButtonGroup(this);
    QGroupBox* priorityBox = radioGroup(tr("Process Priority"), kPriorities, priority_, this);
    QGroupBox* windowBox = radioGroup(tr("Window Mode"), kWindowModes, windowMode_, this);
    startTypeBox_ = new QGroupBox(tr("Start Type"), this);
    auto* typeLayout = new QVBoxLayout(startTypeBox_);
    for (int i = 0; i < static_cast<int>(kStartTypes.size()); ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(kStartTypes[i]), startTypeBox_);
        startType_->addButton(button, i);
        typeLayout->addWidget(button);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(wait_, 0, 0, 1, 2);
    grid->addWidget(timeOutLabel, 1, 0);
    grid->addWidget(timeOut_, 1, 1);
    grid->addWidget(priorityBox, 2, 0);
    grid->addWidget(startTypeBox_, 2, 1, 2, 1);
    grid->addWidget(windowBox, 3, 0);
    grid->addWidget(buttons, 4, 0, 1, 2);

    connect(wait_, &QCheckBox::toggled, this, &ScriptingStartProgramAdvanced::updateEnabling);
    // The item is written before the dialog closes, so it is up to date when exec() returns to the
    // caller.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        save();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    fill();
}

// The priority must be 1, 2 or 3 and the window mode 1, 2, 3, 7 or 8, because the buttons are
// fetched by these ids.
void ScriptingStartProgramAdvanced::fill() {
    const StartOptions options = readStartOptions(item_.DDEApplicationName);
    wait_->setChecked(options.waitForEnd);
    // The spin box limits the value to its range, so a stored time below 0 shows as 0 and one
    // above 999999 as 999999.
    timeOut_->setValue(item_.TimeElapsed);
    priority_->button(options.priority)->setChecked(true);
    windowMode_->button(options.windowMode)->setChecked(true);
    int type = 0;  // blank shows as "Open"
    // Letter case is ignored, and a text that matches none of the types keeps type 0, "Open", just
    // as a blank one does.
    for (int i = 0; i < static_cast<int>(kStartTypes.size()); ++i) {
        if (sameTextNoCase(item_.DDEApplicationTopic, kStartTypes[i])) type = i;
    }
    startType_->button(type)->setChecked(true);
    // Called directly because setChecked(false) on a box that is already unchecked sends no
    // toggled signal, and the time-out would then stay enabled.
    updateEnabling();
}

void ScriptingStartProgramAdvanced::updateEnabling() {
    // A start through the desktop's open service has no process to wait for.
    const bool waiting = wait_->isChecked();
    timeOut_->setEnabled(waiting);
    startTypeBox_->setEnabled(!waiting);
}

// Stores all values, including those of widgets that are disabled at the moment: a disabled group
// still has its checked button.
void ScriptingStartProgramAdvanced::save() {
    StartOptions options;
    options.waitForEnd = wait_->isChecked();
    options.priority = priority_->checkedId();
    options.windowMode = windowMode_->checkedId();
    std::string field = writeStartOptions(options);
    // The options take the place of the first three characters of the field, and the rest is kept:
    // of a field of eight characters, the last five are appended again. With three or fewer there
    // is nothing to keep.
    if (item_.DDEApplicationName.size() > 3) field += item_.DDEApplicationName.substr(3);
    item_.DDEApplicationName = field;
    item_.TimeElapsed = timeOut_->value();
    item_.DDEApplicationTopic =
        fitText(kStartTypes[static_cast<size_t>(startType_->checkedId())], kStartTypeWidth);
}

}  // namespace qv
