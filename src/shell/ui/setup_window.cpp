// The Setup window's tabs and its OK and Cancel.
#include "shell/ui/setup_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "core/pictures.h"
#include "platform/prompter.h"
#include "platform/qt/window_placement_qt.h"
#include "shell/autostart.h"
#include "shell/housekeeping.h"
#include "shell/setup_settings.h"
#include "shell/ui/screen_fit.h"
#include "shell/ui/setup_email_tab.h"
#include "shell/ui/setup_store_group.h"

namespace qv {

namespace {

// Ties a check box to a flag of the live settings: each toggle writes to `flag` at once, so OK has
// nothing to collect from it and Cancel has to reload. The flag is held by reference and must
// outlive `parent`, whose destruction ends the connection. The starting state is set before
// connecting, so it causes no write.
QCheckBox* flagBox(const QString& label, bool& flag, QWidget* parent) {
    auto* box = new QCheckBox(label, parent);
    box->setChecked(flag);
    QObject::connect(box, &QCheckBox::toggled, parent, [&flag](bool on) { flag = on; });
    return box;
}

// Works like flagBox for a number. The range comes before the value because a new spin box only
// goes up to 99 and would cut 3600 down to that. A stored value outside the range is shown
// clamped, but as the connection is made last, the setting keeps its old number until the field
// changes: 100000 with a maximum of 86400 shows 86400 and stays 100000.
QSpinBox* numberField(int& value, int min, int max, QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setRange(min, max);
    field->setValue(value);
    QObject::connect(field, &QSpinBox::valueChanged, parent, [&value](int v) { value = v; });
    return field;
}

// Stacks the widgets from top to bottom on a new page, which becomes their parent and so deletes
// them with itself. The stretch at the end takes the spare height, keeping the rows together at
// the top.
QWidget* column(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    for (QWidget* w : widgets) {
        w->setParent(page);
        layout->addWidget(w);
    }
    layout->addStretch(1);
    return page;
}

}  // namespace

// Besides making pages, the tab builders set the member pointers that accept() reads without a
// null check (delay_, burst_, dateList_, emailTab_, loginStart_), so each of those tabs must be
// built here. The settings, storage and prompter are kept by reference and must outlive the
// window.
SetupWindow::SetupWindow(Settings& settings, SettingsStorage& storage, SettingsFiles files,
                         Prompter& prompter, Housekeeping* housekeeping, QWidget* parent,
                         SecretStore* secrets)
    : QDialog(parent),
      settings_(settings),
      storage_(storage),
      files_(std::move(files)),
      prompter_(prompter),
      housekeeping_(housekeeping),
      secrets_(secrets) {
    setObjectName("Setup");
    setWindowTitle("Quillvane Setup (Preferences)");
    tabs_ = new QTabWidget(this);
    tabs_->addTab(startUpTab(), "Start Up");
    tabs_->addTab(generalTab(), "General");
    tabs_->addTab(messagesTab(), "Messages");
    tabs_->addTab(historyTab(), "History");
    tabs_->addTab(scriptingTab(), "Scripting");
    tabs_->addTab(clipboardTab(), "Clipboard");
    tabs_->addTab(emailTab(), "Email");
    tabs_->addTab(housekeepingTab(), "Housekeeping");
    auto* active = flagBox("Scheduler active", settings_.StartUpActive, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SetupWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SetupWindow::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(active);
    layout->addWidget(buttons);
    // A tab widget asks for little width and scrolls its tabs; Setup is wide enough to show
    // every tab (as far as the screen allows), whatever size was stored for it.
    const QMargins margins = layout->contentsMargins();
    // Adds up what surrounds the tab bar: a bar of 700, margins of 9 on both sides and a frame of
    // 1 give 700 + 9 + 9 + 2 + 4 = 724.
    const int tabsWidth = tabs_->tabBar()->sizeHint().width() + margins.left() + margins.right() +
                          2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
    // On a screen narrower than the tabs, the screen's width is the minimum instead, or the window
    // could not be made to fit.
    setMinimumWidth(std::min(tabsWidth, availableScreenArea(this).width()));
    // The order matters: first a default size, at least as wide as the tabs and as high as the
    // size hint, then the stored placement over it, and last the check against the screen, since a
    // stored placement may not suit the present one.
    openInsideScreen(this, sizeHint().expandedTo(QSize(tabsWidth, 0)));
    restorePlacement(this, "Setup");
    keepInsideScreen(this);
}

// The start-up flags write to the settings directly. The login box is a plain check box because
// its state is not a setting: it is read from the autostart entry here, and applyLoginStart
// compares it with that entry again on OK.
QWidget* SetupWindow::startUpTab() {
    Settings& s = settings_;
    QWidget* page = column(
        this, {flagBox("Show Schedule at start up", s.StartUpSchedule, this),
               flagBox("Show full schedule initially (\"All By Date\" tab)", s.FullSchedule, this),
               flagBox("Only show active tasks initially", s.ActiveOnly, this),
               flagBox("Show To Do List at start up", s.StartUpToDo, this),
               flagBox("Show Contacts at start up", s.StartUpContacts, this),
               flagBox("Show Clipboard Saver at start up", s.StartUpClipboardSaver, this),
               flagBox("Minimize at start up", s.StartUpMinimized, this),
               loginStart_ = new QCheckBox("Start Quillvane when I log in", this)});
    // loginStart_ was assigned inside the list above, so it can be used from here on.
    loginStart_->setChecked(autostartEnabled());
    return page;
}

QWidget* SetupWindow::generalTab() {
    dateList_ = new QComboBox(this);
    dateList_->setObjectName("DateFormat");
    std::size_t count = 0;
    // Each sample is passed on with its length, so it need not end in a null character.
    const DatePictureChoice* choices = offeredDatePictures(count);
    for (std::size_t i = 0; i < count; ++i) {
        dateList_->addItem(QString::fromUtf8(choices[i].sample.data(),
                                             static_cast<qsizetype>(choices[i].sample.size())));
    }
    // Kept until OK, when it is handed over with the chosen sample, so that the save can tell
    // whether the choice changed. If the list does not offer this sample, findText gives -1 and
    // the list shows no selection; its current text is then empty.
    openingDateSample_ = QString::fromStdString(dateSampleForPicture(settings_.DateFormat));
    dateList_->setCurrentIndex(dateList_->findText(openingDateSample_));
    auto* row = new QWidget(this);
    auto* form = new QFormLayout(row);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow("Display date in format:", dateList_);
    // The program's current folder is its data folder.
    storeGroup_ = new SetupStoreGroup(QDir::currentPath().toStdString(), secrets_, prompter_, this);
    return column(
        this,
        {row, flagBox("Do not place in tray when minimized", settings_.NoTray, this),
         flagBox("Restore for \"Run Program\" tasks", settings_.MaximizeOnRun, this), storeGroup_});
}

// The interval field belongs to `row`, so its connection ends with that row. It accepts 0 up to
// 86400 seconds, which is 24 hours.
QWidget* SetupWindow::messagesTab() {
    auto* row = new QWidget(this);
    auto* form = new QFormLayout(row);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow("Repeat alarms every # seconds:",
                 numberField(settings_.RepeatAlarmInterval, 0, 86400, row));
    return column(
        this,
        {flagBox("Do not proceed until message acknowledged", settings_.UseModalMessage, this),
         flagBox("Show messages as desktop notifications", settings_.UseDesktopNotifications, this),
         row});
}

QWidget* SetupWindow::historyTab() {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel("Removed completed tasks after", row));
    // The range begins at -1 because -1 and 0 have meanings of their own, told by the labels
    // below; from 1 on the number is a count of days.
    line->addWidget(numberField(settings_.HistoryExpires, -1, 99999, row));
    line->addWidget(new QLabel("days", row));
    line->addStretch(1);
    return column(
        this,
        {row, new QLabel("0 = never remove completed tasks.", this),
         new QLabel("-1 = remove completed tasks immediately", this),
         flagBox("Also remove uncompleted tasks", settings_.RemoveUncompleted, this),
         flagBox("Log events to ASCII text file", settings_.LogEvents, this), logFileLabel()});
}

// The text is settled when the window is built, from the path in files_. It can be selected with
// the mouse, so that the path can be copied.
QWidget* SetupWindow::logFileLabel() {
    auto* label = new QLabel(this);
    label->setObjectName("LogFileLocation");
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    label->setText(files_.eventLog.empty() ? QStringLiteral("The log is kept in the data folder.")
                                           : QStringLiteral("The log is written to %1")
                                                 .arg(QString::fromStdString(files_.eventLog)));
    return label;
}

// Unlike the fields made by numberField, these two have no connection to settings_. Typing in them
// changes nothing until accept() passes both values on in SetupEntries, so Cancel has nothing to
// undo for them.
QWidget* SetupWindow::scriptingTab() {
    // The delay and burst size are kept by the window: what is entered is stored, what is
    // used is read back with its correction on OK.
    delay_ = new QSpinBox(this);
    delay_->setObjectName("ScriptingDelay");
    delay_->setRange(0, 99999);
    delay_->setValue(settings_.ScriptingDelay);
    burst_ = new QSpinBox(this);
    burst_->setObjectName("BurstSize");
    burst_->setRange(0, 255);
    burst_->setValue(settings_.BurstSize);
    auto* numbers = new QWidget(this);
    auto* form = new QFormLayout(numbers);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow("Send Interval (1/100ths of a second):", delay_);
    form->addRow("Maximum number of characters per send group:", burst_);
    auto* translateRow = new QWidget(this);
    auto* line = new QHBoxLayout(translateRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(flagBox("Translate \"values\" when starting a program",
                            settings_.TranslateFilenames, translateRow));
    auto* info = new QPushButton("Info", translateRow);
    connect(info, &QPushButton::clicked, this,
            [this] { prompter_.message("Info", std::string(kSetupInfoText)); });
    line->addWidget(info);
    line->addStretch(1);
    return column(
        this, {numbers,
               flagBox("Save script information on completed tasks", settings_.SaveScripts, this),
               translateRow});
}

QWidget* SetupWindow::clipboardTab() {
    auto* row = new QWidget(this);
    auto* form = new QFormLayout(row);
    form->setContentsMargins(0, 0, 0, 0);
    // The upper limit is that of the int behind the setting; without a range the spin box would
    // stop at 99.
    form->addRow("Maximum number of entries to retain:",
                 numberField(settings_.MaxClipboardEntries, 0, INT_MAX, row));
    auto* note = new QLabel(
        "Copies that a password manager marks as secret are never saved. Saved texts are kept "
        "in the data folder, readable by you alone.",
        this);
    note->setWordWrap(true);
    return column(this,
                  {flagBox("Monitor clipboard", settings_.MonitorClipboard, this), row, note});
}

// The page works on the same live settings and has a commit() of its own, which accept() must call
// before saving.
QWidget* SetupWindow::emailTab() {
    emailTab_ = new SetupEmailTab(settings_, secrets_, prompter_, this);
    return emailTab_;
}

// These buttons act at the click, not on OK, and Cancel does not take their work back.
QWidget* SetupWindow::housekeepingTab() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    struct Command {
        const char* caption;
        HousekeepingCommand command;
    };
    static constexpr Command kCommands[] = {
        {"Clear all disabled tasks", HousekeepingCommand::ClearDisabledTasks},
        {"Clear all completed tasks", HousekeepingCommand::ClearCompletedTasks},
        {"Clear To Do list", HousekeepingCommand::ClearToDoList},
        {"Reset saved window settings", HousekeepingCommand::ResetWindowSettings},
        {"Clear current script queue", HousekeepingCommand::ClearScriptQueue},
    };
    for (const Command& c : kCommands) {
        auto* b = new QPushButton(c.caption, page);
        // Availability is asked once, while the window is built. With a null housekeeping_ the
        // button stays disabled, which is what keeps the click handler below from using the null
        // pointer.
        b->setEnabled(housekeeping_ != nullptr && housekeeping_->available(c.command));
        const HousekeepingCommand command = c.command;
        connect(b, &QPushButton::clicked, this, [this, command] { housekeeping_->run(command); });
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return page;
}

// Searches the whole window, nested groups and pages included, and returns the first button whose
// text matches exactly, or null if there is none. A mnemonic mark "&" is part of the text and has
// to be given too.
QPushButton* SetupWindow::button(const QString& caption) const {
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->text() == caption) return b;
    }
    return nullptr;
}

// Most fields have already written to settings_; what is gathered here are the entries held back
// by the window. The login entry is handled after the save, and a failure there shows a box but
// does not keep the window open.
void SetupWindow::accept() {
    SetupEntries entries;
    entries.scriptingDelay = delay_->value();
    entries.burstSize = burst_->value();
    entries.dateSample = dateList_->currentText().toStdString();
    // Comes before the save, so that what the email page puts into the shared settings is stored
    // with the rest.
    emailTab_->commit();
    SaveSetupSettings(settings_, storage_, files_, entries, openingDateSample_.toStdString(),
                      prompter_);
    applyLoginStart();
    QDialog::accept();
}

void SetupWindow::applyLoginStart() {
    const bool wanted = loginStart_->isChecked();
    // An entry that already agrees with the box is left alone: OK neither rewrites an existing one
    // nor removes a missing one.
    if (wanted == autostartEnabled()) return;
    // The program's current folder is its data folder.
    const auto failed =
        wanted ? writeAutostartEntry(QCoreApplication::applicationFilePath().toStdString(),
                                     QDir::currentPath().toStdString())
               : removeAutostartEntry();
    // A result that holds a value is the error text; an empty one means success.
    if (failed) prompter_.message("Quillvane", *failed, BoxIcon::Exclamation);
}

// Since the fields edit the live settings, Cancel undoes them by reading everything back from
// storage. Escape and the window's close button also end up here, as QDialog routes both to
// reject().
void SetupWindow::reject() {
    ReadAllSettings(settings_, storage_, files_, loginUserName());
    QDialog::reject();
}

// QDialog's accept() and reject() both finish through done(), so this one place saves the
// placement for OK and Cancel alike.
void SetupWindow::done(int result) {
    savePlacement(this, "Setup");
    QDialog::done(result);
}

void runSetup(Settings& settings, SettingsStorage& storage, const SettingsFiles& files,
              Prompter& prompter, Housekeeping* housekeeping, QWidget* parent,
              SecretStore* secrets) {
    if (settings.inactivatedMode) {
        prompter.message("Warning", std::string(kSetupLockedText), BoxIcon::Exclamation);
        return;
    }
    // The window lives on the stack and exec() returns only after it closes, so the references it
    // holds stay valid throughout.
    SetupWindow window(settings, storage, files, prompter, housekeeping, parent, secrets);
    window.exec();
}

}  // namespace qv
