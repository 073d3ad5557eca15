// BrowseClipboard and UpdateClipboard: the saved clipboard texts, putting one back on the
// clipboard, the keep mark, and launching what a text names.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/fixed_text.h"
#include "core/pictures.h"
#include "organizer/clipboard_run.h"
#include "organizer/ui/organizer_ui_parts.h"
#include "platform/qt/window_placement_qt.h"
#include "store/relation_rules.h"
#include "store/table.h"
#include "store/ui/list/record_form_handler.h"
#include "store/warnings.h"

namespace qv {

namespace {

// Limits the list rows only; UpdateClipboard shows the whole text.
constexpr std::size_t kShownCharacters = 255;

QIcon checkIcon() {
    return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
}

// blank.ico: an empty square the size of the check, so the texts stay aligned.
QIcon blankIcon() {
    QPixmap blank(16, 16);
    // A new QPixmap has undefined contents, so it must be filled before it is used as an icon.
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

// The first 255 characters on one line.
QString listedText(const std::string& text) {
    // The cut comes before the line ends are replaced, so a "\r\n" counts as two of the 255
    // characters and the shown text can be shorter.
    QString shown = qs(fitText(text, kShownCharacters));
    // The pair goes first: "a\r\nb" becomes "a b", where replacing the single characters first
    // would give two blanks. The single replacements then catch lone line ends, also a "\r" whose
    // "\n" was cut off.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return shown;
}

// Controller behind the clipboard list. The window's commands capture `this`, so the object has to
// live as long as the window. build() must run first, as it creates the window, the table and the
// rules that the other methods use without a check.
class ClipboardBrowser {
  public:
    explicit ClipboardBrowser(OrganizerContext& context) : context_(context) {}

    RecordListWindow* build();

  private:
    // Loads the entry at `position` into table_. remove() and toggleSave() go on only when this
    // returns true, so they act on the stored record and not on the list's copy.
    bool reread(RecordPosition position) {
        return RereadRecord(*table_, position, context_.prompter);
    }
    void copy();
    void view();
    void remove(RecordPosition position);
    void toggleSave();
    void run();

    OrganizerContext& context_;
    RecordListWindow* window_ = nullptr;
    // The controller's own table, apart from the list's reading, so that changing or deleting
    // works on a record buffer of its own.
    std::unique_ptr<Table<ClipboardRecord>> table_;
    std::unique_ptr<RelationRules> rules_;
};

RecordListWindow* ClipboardBrowser::build() {
    std::vector<ListColumn> columns;
    // The first column has no text of its own; it leaves room for the icon that the row style
    // sets.
    columns.push_back({QString(), {}, {}, [](const void*) { return QString(); }, 2});
    columns.push_back({QStringLiteral("Clipboard Contents"),
                       {},
                       {},
                       [](const void* r) {
                           return listedText(static_cast<const ClipboardRecord*>(r)->ClipContents);
                       },
                       80});
    window_ = new RecordListWindow(context_.store, context_.prompter, clipboardTable(),
                                   std::move(columns), QStringLiteral("Browse Clipboard Saver"),
                                   "BrowseClipboard");
    table_ = std::make_unique<Table<ClipboardRecord>>(context_.store);
    rules_ = std::make_unique<RelationRules>(context_.store, context_.prompter);
    // Both icons are made once and captured by value, because the style function is still called
    // after build() has returned.
    const QIcon check = checkIcon();
    const QIcon blank = blankIcon();
    window_->model()->setRowStyle([check, blank](const void* r) {
        const auto* entry = static_cast<const ClipboardRecord*>(r);
        RowStyle style;
        style.icon = entry->ClipKeep ? check : blank;
        // Column 1 is the contents column, counted from 0. Blue marks a text that
        // ClipboardTextLaunchable accepts, so the user can see which rows "Run" is meant for.
        if (ClipboardTextLaunchable(entry->ClipContents, isExecutableFile))
            style.foreground = {{1, QColor(Qt::blue)}};
        return style;
    });
    window_->addTab(QStringLiteral("By Date"), {static_cast<int>(ClipboardKey::KeyClipDate)});
    window_->addTab(QStringLiteral("By Content"), {static_cast<int>(ClipboardKey::KeyClipHash)});

    QAction* copyCommand = window_->addCommand(
        {QStringLiteral("&Copy to Clipboard"),
         QStringLiteral("Copy the highlighted record to the clipboard"), [this] { copy(); }, true});
    QAction* viewCommand =
        window_->addCommand({QStringLiteral("&View"), QStringLiteral("View the whole record"),
                             [this] { view(); }, true});
    // Delete gets its own handler, remove(), instead of the standard one, because entries with the
    // keep mark need a different question.
    QAction* deleteCommand =
        window_->addRecordCommand(RecordAction::Delete, QStringLiteral("&Delete"),
                                  QStringLiteral("Delete the highlighted record"));
    // The list redisplays after the delete as after every record action.
    window_->setFormHandler(
        RecordAction::Delete,
        [this](RecordListWindow&, RecordPosition position) { remove(position); });
    QAction* toggleCommand = window_->addCommand(
        {QStringLiteral("&Toggle Save"), QStringLiteral("Keep or stop keeping this record"),
         [this] { toggleSave(); }, true});
    QAction* runCommand = window_->addCommand(
        {QStringLiteral("&Run"), QStringLiteral("Open the addresses and programs in this record"),
         [this] { run(); }, true});
    QAction* closeCommand =
        window_->closeCommand(QStringLiteral("Cl&ose"), QStringLiteral("Close this window"));
    for (QAction* command :
         {copyCommand, viewCommand, deleteCommand, toggleCommand, runCommand, closeCommand})
        window_->addButton(command);
    for (QAction* command : {copyCommand, viewCommand, deleteCommand, toggleCommand, runCommand})
        window_->addMenuItem(command);
    // Activating a row goes through the View command, so it does the same as the button and the
    // menu item.
    QObject::connect(window_->view(), &RecordListView::rowActivated, viewCommand,
                     &QAction::trigger);
    window_->resize(620, 420);
    return window_;
}

// Nothing highlighted gives a null pointer and leaves the clipboard as it is. Trailing blanks of
// the stored text are not copied.
void ClipboardBrowser::copy() {
    const auto* entry = window_->highlightedRecord<ClipboardRecord>();
    // A failed clipboard write is not reported.
    if (entry) context_.clipboard.setText(std::string(withoutTrailingBlanks(entry->ClipContents)));
}

void ClipboardBrowser::view() {
    const auto* entry = window_->highlightedRecord<ClipboardRecord>();
    // Passing no request opens the viewer; any FormRequest would only bring up a warning.
    if (entry) UpdateClipboard(context_, *entry, std::nullopt, window_);
}

// Asks once in either case. A kept entry gets the special question and is then deleted directly
// through the rule; any other goes through the delete form, which brings its own confirmation.
void ClipboardBrowser::remove(RecordPosition position) {
    if (!reread(position)) return;
    if (table_->record().ClipKeep) {
        // "No" is the default button, so pressing Enter at once keeps the entry.
        const int answer = context_.prompter.ask(
            {"Delete Record",
             "This clipboard record has a \"Save\" indicator.  Are you sure you want to delete "
             "it?",
             BoxIcon::Question, kButtonYes | kButtonNo, kButtonNo});
        if (answer == kButtonYes) rules_->DeleteRule(*table_);
    } else {
        EntryForm<ClipboardRecord> form(*table_, *rules_);
        form.open(FormRequest::Delete);  // "Confirm Delete", then the delete rule
    }
}

// Works from the highlighted position and not from the list's record, because the entry has to be
// read into table_ before it can be written back.
void ClipboardBrowser::toggleSave() {
    const RecordPosition position = window_->highlighted();
    if (!reread(position)) return;
    // Any value other than 0 counts as kept, so 1 becomes 0 and 0 becomes 1.
    table_->record().ClipKeep = table_->record().ClipKeep ? 0 : 1;
    // A failed write is reported, but the method goes on, so the list is shown again and gets the
    // focus back in both cases.
    if (table_->put() != StoreCode::Ok)
        rules_->warnings().Warning(WarningKind::UpdateError, "Clipboard");
    // The entry moves in date order (the mark is part of the key): follow it.
    window_->showRecord(position);
    // A click on the button may have taken the focus; giving it back lets the user go on with the
    // arrow keys.
    window_->view()->setFocus();
}

void ClipboardBrowser::run() {
    const auto* entry = window_->highlightedRecord<ClipboardRecord>();
    if (entry) RunClipboardText(context_.programs, entry->ClipContents);
}

}  // namespace

RecordListWindow* BrowseClipboard(OrganizerContext& context) {
    return ShowControlledList(std::make_unique<ClipboardBrowser>(context),
                              {context.area, context.changes});
}

void UpdateClipboard(OrganizerContext& context, const ClipboardRecord& entry,
                     std::optional<FormRequest> request, QWidget* parent) {
    // The entry cannot be edited through a form: each request gets its warning and the function
    // returns before a window is made.
    if (request) {
        StoreWarnings warnings(context.prompter);
        if (*request == FormRequest::Insert) warnings.Warning(WarningKind::InsertNotAllowed);
        if (*request == FormRequest::Change) warnings.Warning(WarningKind::ChangeNotAllowed);
        if (*request == FormRequest::Delete) warnings.Warning(WarningKind::DeleteNotAllowed);
        return;
    }
    // The dialog lives on the stack and exec() blocks until it closes. All of the entry's values
    // are copied into widgets before that, so `entry` is not read while the dialog runs.
    QDialog window(parent);
    window.setObjectName(QStringLiteral("UpdateClipboard"));
    window.setWindowTitle(QStringLiteral("Clipboard Record"));
    auto* layout = new QVBoxLayout(&window);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Date:"),
                   new QLabel(qs(formatDatePicture(entry.ClipDate, "d3")), &window));
    fields->addRow(QStringLiteral("Time:"),
                   new QLabel(qs(formatTimePicture(entry.ClipTime, "t3")), &window));
    layout->addLayout(fields);
    auto* text = new QPlainTextEdit(qs(entry.ClipContents), &window);
    text->setReadOnly(true);
    layout->addWidget(text, 1);
    auto* keep = new QCheckBox(QStringLiteral("Keep this clipboard record"), &window);
    keep->setChecked(entry.ClipKeep != 0);
    // A viewer: the mark is shown, and changed only with "Toggle Save" in the list.
    keep->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ignoring the mouse is not enough, since the space key would still toggle a focused box.
    // Disabling the box instead would show it greyed.
    keep->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(keep);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&Ok"), &window);
    auto* close = new QPushButton(QStringLiteral("Cl&ose"), &window);
    ok->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // Both buttons just close the window; the result of exec() is not used, as there is nothing to
    // store.
    QObject::connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
    QObject::connect(close, &QPushButton::clicked, &window, &QDialog::reject);
    window.resize(480, 360);
    // Comes after resize(), so a remembered placement wins over the 480 by 360 default. Saving has
    // to wait until exec() returns, when the user's last size and position are known.
    restorePlacement(&window, "UpdateClipboard");
    window.exec();
    savePlacement(&window, "UpdateClipboard");
}

}  // namespace qv
