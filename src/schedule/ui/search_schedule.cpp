// The schedule search window: its fields laid out as the task form's, the match type of each,
// and the search that edits, selects or unselects the matching tasks.
#include "schedule/ui/search_schedule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/pictures.h"
#include "platform/qt/progress_window.h"
#include "platform/qt/window_placement_qt.h"
#include "schedule/schedule_browsing.h"
#include "schedule/schedule_search.h"
#include "schedule/ui/schedule_windows.h"
#include "schedule/ui/search_dialogs.h"
#include "schedule/ui/task_field_layout.h"
#include "schedule/ui/task_field_texts.h"
#include "store/store_attachment.h"
#include "store/table_catalog.h"
#include "store/ui/form/record_fields.h"
#include "store/warnings.h"

namespace qv {

namespace {
constexpr const char* kCaption = "Search Schedule";
// The time fields, the parsing of a range's upper time and the search itself share this picture,
// so a time reads the same way in all three.
constexpr const char* kTimePicture = "T3";

// The index is used unchecked, so the name must be one of the table's fields. Memos have their own
// list and are looked up through memoIndex instead.
const FieldDescriptor& scheduleField(const std::string& name) {
    const TableDescriptor& table = scheduleTable();
    return table.fields[static_cast<std::size_t>(table.fieldIndex(name))];
}

// Button text of a match type without its mnemonic marker, for use in a tooltip. The type indexes
// the table directly and has to lie within it.
QString plainButtonText(int type) {
    const std::string_view text = kMatchTypeButtons[static_cast<std::size_t>(type)];
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).remove('&');
}
}  // namespace

// One searchable field: its widget, its match type and the upper limit of a range. The lower
// limit, or the single value, is not kept here; collect() reads it from values_ once the widget
// has saved it there.
struct SearchScheduleWindow::SearchEntry {
    std::string name;
    SearchKind kind = SearchKind::String;
    std::unique_ptr<BoundField> bound;
    int type = kMatchIgnore;
    // Holds an integer for numbers, dates and times, and a string for the other kinds;
    // parseUpper() chooses which.
    KeyValue upper = std::int64_t{0};
    // The limit as it was typed, shown beside the field and offered again when the type is next
    // chosen.
    QString upperText;
    // Stays null until marked() makes the label, which is why showMark() tests it.
    QLabel* mark = nullptr;
};

// Builds the widgets only; openTables() must succeed before the window is run. tasks_ is bound to
// scanStore_, which is declared ahead of it and so exists by then, though it is not open yet.
SearchScheduleWindow::SearchScheduleWindow(ScheduleWindows& windows, TagFailureHandler onFailure,
                                           QWidget* parent)
    : QDialog(parent), windows_(windows), onFailure_(std::move(onFailure)), tasks_(scanStore_) {
    setWindowTitle(kCaption);
    setObjectName("SearchSchedule");
    // Store errors in the tag file come back through failed(), which also records them for
    // beginSearch().
    tags_ = std::make_unique<TagFile>(tagStore_, [this](const std::string& text) { failed(text); });
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    buildPages();
    within_ = new QCheckBox("Search only the se&lected tasks", this);
    searchType_ = new QPushButton("&Search Type", this);
    searchType_->setToolTip("Comparison Operator (Query Help)");
    // The button leaves the focus on the field whose type it is to choose.
    searchType_->setFocusPolicy(Qt::NoFocus);
    begin_ = new QPushButton("&Begin Search", this);
    auto* close = new QPushButton("Cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(within_);
    buttons->addStretch();
    buttons->addWidget(searchType_);
    buttons->addWidget(begin_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(searchType_, &QPushButton::clicked, this, &SearchScheduleWindow::chooseSearchType);
    connect(begin_, &QPushButton::clicked, this, &SearchScheduleWindow::beginSearch);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // QDialog lets Enter press an auto-default button. Without this, Enter in a field could start
    // the search or close the window.
    begin_->setAutoDefault(false);
    close->setAutoDefault(false);
}

namespace {

// The search's own connection goes where the lists' store is; a store on a server takes the
// password the data folder keeps for that server, when it keeps one.
StoreLocation scanLocation(const ScheduleWindowParts& parts) {
    StoreLocation location = parts.store.location();
    // A store that is not on a server is used exactly as the lists use it, with no password to
    // look up.
    if (!location.onServer()) return location;
    const StoreLocation kept = storeLocationOf(parts.dataFolder, parts.secrets);
    // The kept password goes only to the server it was kept for; with any other server the
    // location stays as the store gave it.
    if (kept.server == location.server) location.password = kept.password;
    return location;
}

}  // namespace

// Defaulted here and not in the header, because destroying entries_ needs the complete SearchEntry
// type.
SearchScheduleWindow::~SearchScheduleWindow() = default;

// Opens the tag store before the tag table in it, then the scanning connection before the tasks
// read through it. Either failure warns the user and returns false, and the window must then not
// be run.
bool SearchScheduleWindow::openTables() {
    const ScheduleWindowParts& parts = windows_.parts();
    const std::string path = scheduleTagFilePath(parts.dataFolder);
    if (tagStore_.open(path, StoreFileKind::Tag) != StoreCode::Ok ||
        tags_->open() != StoreCode::Ok) {
        StoreWarnings(parts.prompter, &tagStore_).Warning(WarningKind::DiskError, path);
        return false;
    }
    if (scanStore_.open(scanLocation(parts), StoreFileKind::Main) != StoreCode::Ok ||
        tasks_.open() != StoreCode::Ok) {
        StoreWarnings(parts.prompter, &parts.store).Warning(WarningKind::DiskError, "Schedule");
        return false;
    }
    // Searching within the selection makes sense only when something is tagged. The box can be
    // disabled while still checked, so the searches test both states.
    within_->setEnabled(anyTagged());
    restorePlacement(this, "SearchSchedule", parts.positionIni);
    // Done last, when every entry exists: each widget is filled from the still unedited values_.
    for (auto& entry : entries_) entry->bound->load(&values_);
    return true;
}

void SearchScheduleWindow::done(int result) {
    // Accepting, rejecting and closing a QDialog all end here. The placement has to be saved
    // before QDialog::done hides the window, as a hidden window is not saved.
    if (isVisible()) savePlacement(this, "SearchSchedule", windows_.parts().positionIni);
    QDialog::done(result);
}

// --- Fields and their marks

SearchScheduleWindow::SearchEntry& SearchScheduleWindow::add(const std::string& name,
                                                             SearchKind kind, BoundField* bound) {
    // The entry takes ownership of the bound field. Entries are allocated one by one, so the
    // pointer caught by the handler below and the returned reference stay valid while entries_
    // grows.
    auto entry = std::make_unique<SearchEntry>();
    entry->name = name;
    entry->kind = kind;
    entry->bound.reset(bound);
    SearchEntry* e = entry.get();
    // A field filled in without a chosen type takes part as "Equals".
    connect(bound, &BoundField::accepted, this, [this, e] {
        // A type the user has already chosen survives later edits of the value; only an ignored
        // field is switched.
        if (e->type != kMatchIgnore) return;
        e->type = kMatchEquals;
        showMark(*e);
    });
    entries_.push_back(std::move(entry));
    return *e;
}

// Puts the field and its mark into one box and returns the box, so the shared layout code places
// both as if they were a single widget.
QWidget* SearchScheduleWindow::marked(SearchEntry& entry, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(entry.bound->widget(), 1);
    // Focus given to the box passes to the field; buildPages() also follows this proxy to correct
    // the label buddies.
    box->setFocusProxy(entry.bound->widget());
    entry.mark = new QLabel(box);
    entry.mark->setObjectName(QString::fromStdString(entry.name) + ".mark");
    entry.mark->setStyleSheet("color: #0000c0; font-weight: bold;");
    // Wide enough for every mark of the kind but a range's, so that fields keep their width.
    int widest = 0;
    for (int type : matchTypesFor(entry.kind)) {
        const std::string_view mark = matchTypeMark(type);
        widest = std::max(widest, entry.mark->fontMetrics().horizontalAdvance(QString::fromUtf8(
                                      mark.data(), static_cast<qsizetype>(mark.size()))));
    }
    // Two average characters are added as a margin: a widest mark of 18 pixels and an average
    // character of 7 give a minimum of 32.
    entry.mark->setMinimumWidth(widest + entry.mark->fontMetrics().averageCharWidth() * 2);
    row->addWidget(entry.mark);
    showMark(entry);
    return box;
}

// Must be called after each change of type or upper limit, since the label does not follow the
// entry by itself.
void SearchScheduleWindow::showMark(const SearchEntry& entry) {
    if (!entry.mark) return;
    const std::string_view mark = matchTypeMark(entry.type);
    QString text = QString::fromUtf8(mark.data(), static_cast<qsizetype>(mark.size()));
    // A range also shows its upper limit as typed, and may make the label wider than its minimum.
    if (isRangeMatch(entry.type)) text += " \xe2\x80\xa6 " + entry.upperText;
    entry.mark->setText(text);
    entry.mark->setToolTip(entry.type == kMatchIgnore ? QString() : plainButtonText(entry.type));
}

// This and the makers below are called back by the shared layout functions. Each registers an
// entry with the search kind that decides its match types and the way its upper limit is parsed.
QWidget* SearchScheduleWindow::makeOption(const char* field, const QString& title,
                                          const QStringList& choices, QWidget* page) {
    return marked(
        add(field, SearchKind::Option, new OptionField(scheduleField(field), title, choices, page)),
        page);
}

QWidget* SearchScheduleWindow::makeDropList(const char* field, QWidget* page) {
    auto* list = new DropListField(scheduleField(field), page);
    list->combo()->setEditable(true);  // a search may give part of a category
    // The empty first choice lets the user take a category out of the search value again.
    QStringList categories{QString()};
    // Read through the lists' store, because the pages are built in the constructor, before
    // scanStore_ is opened. If the categories cannot be read, the list holds just the empty choice
    // and a category can still be typed.
    Table<CategoriesRecord> names(windows_.parts().store);
    if (names.open() == StoreCode::Ok && names.set(CategoriesKey::KeyCategory) == StoreCode::Ok)
        while (names.next() == StoreCode::Ok)
            categories << QString::fromStdString(names.record().Category);
    list->setItems(categories);
    return marked(add(field, SearchKind::String, list), page);
}

QWidget* SearchScheduleWindow::makeText(const char* field, QWidget* page, int width) {
    auto* text = new TextField(scheduleField(field), page);
    // The width counts average characters: 50 of them at 7 pixels make a minimum of 350. Zero
    // leaves the edit's own minimum.
    if (width)
        text->edit()->setMinimumWidth(text->edit()->fontMetrics().averageCharWidth() * width);
    return marked(add(field, SearchKind::String, text), page);
}

// The name must be one of the table's memos, as the index is not checked. The Text kind sets memos
// apart from the String kind of ordinary text fields.
QWidget* SearchScheduleWindow::makeMemo(const char* field, QWidget* page) {
    const TableDescriptor& table = scheduleTable();
    auto* memo = new MemoField(table.memos[static_cast<std::size_t>(table.memoIndex(field))], page);
    return marked(add(field, SearchKind::Text, memo), page);
}

QWidget* SearchScheduleWindow::makeFlag(const char* field, const QString& label, QWidget* page) {
    return marked(add(field, SearchKind::Check, new FlagField(scheduleField(field), label, page)),
                  page);
}

QWidget* SearchScheduleWindow::makeNumber(const char* field, QWidget* page) {
    // The field takes 0 to 999999, while an upper limit is typed in another window and parsed as
    // any 64-bit integer.
    auto* number = new NumberField(scheduleField(field), 0, 999999, page);
    number->edit()->setMaximumWidth(number->edit()->fontMetrics().averageCharWidth() * 10);
    return marked(add(field, SearchKind::Number, number), page);
}

QWidget* SearchScheduleWindow::makeDate(const char* field, QWidget* page) {
    return marked(
        add(field, SearchKind::Date, new DateField(scheduleField(field), pictures(), page, false)),
        page);
}

QWidget* SearchScheduleWindow::makeTime(const char* field, QWidget* page) {
    return marked(
        add(field, SearchKind::Picture, new TimeField(scheduleField(field), pictures(), page)),
        page);
}

// parseUpper() reads limits with the same date format and time picture, so what a field accepts as
// a date or time is written the same way as a limit.
FieldPictures SearchScheduleWindow::pictures() const {
    return FieldPictures{windows_.parts().settings.DateFormat, kTimePicture};
}

// The pages of the task form (UpdateSchedule) with their fields in the same places, each
// with its match mark; the search also finds by the date and time a task last ran.
void SearchScheduleWindow::buildPages() {
    // Each page gets a vertical box layout at once. The cast in the next helper and the block
    // functions rely on finding it there.
    auto page = [this](const QString& title) {
        auto* w = new QWidget(tabs_);
        new QVBoxLayout(w);
        tabs_->addTab(w, title);
        return w;
    };
    auto box = [](QWidget* w) { return static_cast<QBoxLayout*>(w->layout()); };

    // The pages are built in tab order, and every maker call appends to entries_, so this order is
    // also the one in which collect() saves the fields and passes them on.
    QWidget* task = page("&Task");
    layTaskTypeBlock(*this, task);
    layCategoryBlock(*this, task);

    QWidget* command = page("&Command");
    auto* commandForm = new QFormLayout;
    commandForm->addRow("Comman&d:", makeText("SCH:Command", command, 50));
    commandForm->addRow("Start &in:", makeText("SCH:Path", command, 0));
    box(command)->addLayout(commandForm);

    layMessageBlock(*this, page("&Message"));

    QWidget* when = page("&When");
    layScheduleBlock(*this, when);
    WhenTexts texts;
    texts.skip = "S&kip Next Time";  // "&Search Type" keeps its letter on every page
    // The two last-run makers are handed over as functions so that their fields are created in
    // their place in the Tab order, not before the block.
    layWhenBlock(
        *this, when, texts, [this](QWidget* on) { return makeDate("SCH:LastRunDate", on); },
        [this](QWidget* on) { return makeTime("SCH:LastRunTime", on); });

    // "&Search Type" and "&Begin Search" keep their letters on every page.
    layAdvancedBlock(*this, page("&Advanced"), {}, [](const QString& label) {
        // The first three characters are replaced: "&Skip" becomes "S&k" plus "ip". This fits
        // labels whose second letter is k here, or e in the next case.
        if (label.startsWith("&S")) return "S&k" + label.mid(3);
        if (label.startsWith("&B")) return "B&e" + label.mid(3);
        return label;
    });

    // Added after all the blocks, so that spare height gathers below the fields.
    for (int i = 0; i < tabs_->count(); ++i) box(tabs_->widget(i))->addStretch();
    // A label's mnemonic names the box around a field and its mark: the field takes the focus
    // (a label gives the focus only to a buddy that accepts it).
    for (auto* label : findChildren<QLabel*>()) {
        // Marks have no buddy and are passed over. A buddy is moved one step along its proxy, from
        // the box to the field's widget.
        if (QWidget* buddy = label->buddy(); buddy && buddy->focusProxy())
            label->setBuddy(buddy->focusProxy());
    }
}

// Names are compared exactly, and an unknown one gives null. The public accessors turn that into
// null or kMatchIgnore.
SearchScheduleWindow::SearchEntry* SearchScheduleWindow::entryOf(const std::string& name) const {
    for (const auto& e : entries_)
        if (e->name == name) return e.get();
    return nullptr;
}

BoundField* SearchScheduleWindow::field(const std::string& name) const {
    SearchEntry* e = entryOf(name);
    return e ? e->bound.get() : nullptr;
}

int SearchScheduleWindow::matchType(const std::string& name) const {
    SearchEntry* e = entryOf(name);
    return e ? e->type : kMatchIgnore;
}

void SearchScheduleWindow::setMatchType(const std::string& name, int type) {
    // An unknown name, or a type not offered for the field's kind, changes nothing. The upper
    // limit is left as it was.
    if (SearchEntry* e = entryOf(name); e && offersMatchType(e->kind, type)) {
        e->type = type;
        showMark(*e);
    }
}

QLabel* SearchScheduleWindow::matchMark(const std::string& name) const {
    SearchEntry* e = entryOf(name);
    return e ? e->mark : nullptr;
}

// Uses the window's own record of its focus widget. A composite field is recognised by an inner
// widget having the focus, hence the ancestor test.
SearchScheduleWindow::SearchEntry* SearchScheduleWindow::focusedEntry() const {
    QWidget* focused = focusWidget();
    if (!focused) return nullptr;
    for (const auto& e : entries_) {
        QWidget* w = e->bound->widget();
        if (w == focused || w->isAncestorOf(focused)) return e.get();
    }
    return nullptr;
}

// The text as displayed, given to the upper limit window beside the limit. Memos and flags match
// none of the casts and give an empty string.
QString SearchScheduleWindow::shownText(const SearchEntry& entry) const {
    BoundField* f = entry.bound.get();
    if (auto* t = dynamic_cast<TextField*>(f)) return t->edit()->text();
    if (auto* d = dynamic_cast<DateField*>(f)) return d->edit()->text();
    if (auto* t = dynamic_cast<TimeField*>(f)) return t->edit()->text();
    if (auto* n = dynamic_cast<NumberField*>(f)) return n->edit()->text();
    if (auto* c = dynamic_cast<DropListField*>(f)) return c->combo()->currentText();
    if (auto* o = dynamic_cast<OptionField*>(f)) return o->value();
    return {};
}

// Changes the entry only when the text parses, so a refused limit leaves the earlier one whole.
// For a number, " 12 " gives 12 while upperText keeps the spaces; "12x" and an empty text are
// refused.
bool SearchScheduleWindow::parseUpper(SearchEntry& entry, const QString& text) {
    const std::string value = text.trimmed().toStdString();
    switch (entry.kind) {
        case SearchKind::Number: {
            bool ok = false;
            const qlonglong n = text.trimmed().toLongLong(&ok);
            if (!ok) return false;
            entry.upper = std::int64_t{n};
            break;
        }
        case SearchKind::Date: {
            const auto d = parseDateEntry(value, windows_.parts().settings.DateFormat);
            if (!d) return false;
            entry.upper = std::int64_t{*d};
            break;
        }
        case SearchKind::Picture: {
            const auto t = parseTimePicture(value, kTimePicture);
            if (!t) return false;
            entry.upper = std::int64_t{*t};
            break;
        }
        default:
            // Text limits are taken untrimmed, so leading and trailing spaces count, and no text
            // is refused.
            entry.upper = text.toStdString();
            break;
    }
    entry.upperText = text;
    return true;
}

// --- Search Type

void SearchScheduleWindow::chooseSearchType() {
    Prompter& prompter = windows_.parts().prompter;
    // Has to be read before clearFocus() below, after which the window no longer has a focus
    // widget to find the entry by.
    SearchEntry* entry = focusedEntry();
    if (!entry) {
        prompter.message(kCaption, "You must select a data field first!", BoxIcon::Exclamation);
        return;
    }
    // Leaving the entry finishes its edit first, so a field just filled in is "Equals" before
    // its type is offered; the focus comes back to it however the windows end.
    QPointer<QWidget> focused = focusWidget();
    focused->clearFocus();
    const auto restoreFocus = qScopeGuard([focused] {
        if (focused) focused->setFocus();
    });
    const std::string& ini = windows_.parts().positionIni;
    MatchTypeWindow choice(entry->kind, entry->type, ini, this);
    if (choice.exec() != QDialog::Accepted) return;
    const int type = choice.chosen();
    // A range needs a second value. The type is assigned only after both windows are accepted, so
    // cancelling either keeps the previous type.
    if (isRangeMatch(type)) {
        UpperLimitWindow limit(
            shownText(*entry), entry->upperText,
            [this, entry](const QString& text) { return parseUpper(*entry, text); }, ini, this);
        if (limit.exec() != QDialog::Accepted) return;
    }
    entry->type = type;
    showMark(*entry);
}

// --- Begin Search

bool SearchScheduleWindow::collect(std::vector<SearchField>& fields) {
    StoreWarnings warnings(windows_.parts().prompter);
    for (const auto& e : entries_)
        if (!e->bound->save(&values_, warnings)) return false;
    const TableDescriptor& table = scheduleTable();
    for (const auto& e : entries_) {
        if (e->type == kMatchIgnore) continue;
        // The zero only fills the place of the value, which is set just below. The upper limit
        // goes along for every type, though only a range gives it a meaning here.
        SearchField f{e->name, e->kind, e->type, std::int64_t{0}, e->upper, kTimePicture};
        // A memo is recognised by a non-negative memo index; every other name must then be an
        // ordinary field.
        if (const int memo = table.memoIndex(e->name); memo >= 0)
            f.value = FieldAccess::memo(&values_, table.memos[static_cast<std::size_t>(memo)]);
        else
            f.value = FieldAccess::value(&values_, scheduleField(e->name));
        fields.push_back(std::move(f));
    }
    return true;
}

bool SearchScheduleWindow::anyTagged() {
    return tags_->firstTag(kScheduleTagTable).has_value();
}

void SearchScheduleWindow::failed(const std::string& text) {
    // The flag is set before the handler runs and is not reset, so the callers still up the stack
    // can see the failure and stop.
    failed_ = true;
    if (onFailure_) onFailure_(text);
}

// Gathers the fields, asks what to do with the matches and does it. Editing leaves the window open
// for another search, while a completed selection closes it.
void SearchScheduleWindow::beginSearch() {
    Prompter& prompter = windows_.parts().prompter;
    std::vector<SearchField> fields;
    if (!collect(fields)) return;
    const RecordQuery query(scheduleTable(), fields);
    // With every field ignored there is no condition, and the search would otherwise run without
    // any criterion.
    if (query.empty()) {
        prompter.message(kCaption, "You must specify at least one search field!",
                         BoxIcon::Exclamation);
        return;
    }
    SearchTaskWindow ask(anyTagged(), windows_.parts().positionIni, this);
    ask.exec();
    switch (ask.answer()) {
        case SearchTask::Cancel:
            return;
        case SearchTask::Edit:
            stepThroughMatches(query);
            break;
        case SearchTask::Select:
        case SearchTask::Unselect:
            // When mark() returns false, for want of matches or because clearing was cancelled,
            // the window stays open so that the search can be changed.
            if (mark(query, ask.answer() == SearchTask::Select) && !failed_) accept();
            break;
    }
    if (failed_) {
        reject();
        return;
    }
    // Even a search without matches may have cleared the old selections first, so the box is
    // brought up to date.
    within_->setEnabled(anyTagged());
}

void SearchScheduleWindow::stepThroughMatches(const RecordQuery& query) {
    const ScheduleWindowParts& parts = windows_.parts();
    ScheduleSearchPass pass(tasks_, *tags_, query, within_->isEnabled() && within_->isChecked());
    pass.useOwnConnection();
    ProgressWindow progress(this);
    // False has three causes: an error, which is reported; a cancel, which passes silently; or no
    // match.
    if (!pass.findNext(progress)) {
        if (pass.error() != StoreCode::Ok)
            StoreWarnings(parts.prompter, &parts.store)
                .Warning(WarningKind::RecordFetchError, "Schedule");
        else if (!pass.cancelled())
            parts.prompter.message(kCaption, "There are no matching records!");
        return;
    }
    MatchFoundWindow found(parts.settings.DateFormat, parts.positionIni, this);
    // Without a task form, no edit action is set on the match window.
    if (windows_.forms().updateSchedule) {
        found.setEditTask([this, &found](std::int32_t id) {
            windows_.forms().updateSchedule({RecordAction::Change, id, {}, 0}, &found);
            // The pass still holds the task as it was found, so the edited one is read afresh
            // through the lists' store. If that fails, for instance because the task is gone, the
            // window keeps showing the old values.
            ScheduleTable reread(windows_.parts().store);
            if (reread.open() == StoreCode::Ok &&
                reread.get(ScheduleKey::KeyID, {std::int64_t{id}}) == StoreCode::Ok)
                found.showTask(reread.record());
        });
    }
    for (;;) {
        found.showTask(pass.task());
        // Any answer other than "find next" ends the stepping without a message.
        if (found.exec() != MatchFoundWindow::FindNext) return;
        if (!pass.findNext(progress)) {
            if (pass.error() != StoreCode::Ok)
                StoreWarnings(parts.prompter, &parts.store)
                    .Warning(WarningKind::RecordFetchError, "Schedule");
            else if (!pass.cancelled())
                parts.prompter.message(kCaption, "There are no more matching records!");
            return;
        }
    }
}

// True means the marking ran to its end or was cancelled by the user; beginSearch() then closes
// the window.
bool SearchScheduleWindow::mark(const RecordQuery& query, bool select) {
    const ScheduleWindowParts& parts = windows_.parts();
    const bool within = within_->isEnabled() && within_->isChecked();
    if (select && anyTagged()) {
        // No is the default and adds the matches to the present selection. The question is left
        // out when unselecting or when nothing is tagged.
        const int answer =
            parts.prompter.ask({kCaption, "Clear old selections first?", BoxIcon::Question,
                                kButtonYes | kButtonNo, kButtonNo});
        if (answer == kButtonYes) {
            ProgressWindow clearing(this);
            bool cancelled = false;
            // Marking must not start on a half-cleared selection, so a cancelled clearing stops
            // here as an error does.
            if (tags_->clearAllTags(kScheduleTagTable, clearing, &cancelled) != StoreCode::Ok ||
                cancelled)
                return false;
        }
    }
    ScheduleSearchPass pass(tasks_, *tags_, query, within);
    pass.useOwnConnection();
    ProgressWindow progress(this);
    const MarkOutcome outcome = markMatches(pass, *tags_, select, progress);
    // Tested before the outcome, since failed() has already passed the error on and a second
    // message would only repeat it.
    if (failed_) return false;
    if (outcome.code != StoreCode::Ok) {
        StoreWarnings(parts.prompter, &parts.store)
            .Warning(WarningKind::RecordFetchError, "Schedule");
        return false;
    }
    if (outcome.matched == 0 && !outcome.cancelled) {
        parts.prompter.message(kCaption, "There are no matching records!");
        return false;
    }
    return true;
}

void SearchSchedule(ScheduleWindows& windows, QWidget* parent, const TagFailureHandler& onFailure) {
    SearchScheduleWindow window(windows, onFailure, parent);
    // The tables must be open before the window runs; when they are not, openTables() has already
    // told the user.
    if (window.openTables()) window.exec();
}

}  // namespace qv
