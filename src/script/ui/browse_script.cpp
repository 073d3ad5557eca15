// The script list: a task's items in sequence order, the buttons and menu of the list, and the
// passes (import, export, clear) in the shared progress window.
#include "script/ui/browse_script.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/fixed_text.h"
#include "platform/qt/progress_window.h"
#include "script/describe_item.h"
#include "script/script_files.h"
#include "script/ui/update_scripting.h"
#include "store/entry_form.h"
#include "store/table_catalog.h"
#include "store/ui/list/record_list_model.h"
#include "store/ui/list/record_list_view.h"

namespace qv {

namespace {

// Runs the window that lists one task's script items and lets the user change them. The
// constructor builds the widgets, opens the items and the model, and connects buttons, menu and
// arrows to the public action methods. The model reads the store for display while items_ and
// rules_ do the writing, so an action that changes records ends by refreshing the model and
// setting the highlight again by sequence number. Add and copy insert the record first, then edit
// it in the form, and take it out again when the form is cancelled.
constexpr const char* kPlacementSection = "BrowseScript";
constexpr const char* kScriptFileFilter = "Export File (*.qvs);;Text (*.txt);;All (*)";
constexpr int kActionColumnChars = 20;
constexpr int kDetailsColumnChars = 80;

std::vector<ListColumn> scriptColumns() {
    return {{QStringLiteral("Action"), "SCR:Action", "", nullptr, kActionColumnChars},
            {QStringLiteral("Details"), "", "",
             [](const void* record) {
                 // The model passes records as untyped pointers, so this cast holds only as long
                 // as these columns are used with scriptingTable().
                 const auto& item = *static_cast<const ScriptingRecord*>(record);
                 return QString::fromStdString(DescribeItem(item)).left(kDetailsColumnChars);
             },
             kDetailsColumnChars}};
}

// An empty text gives an arrow with an icon only. The tip has to be unique, since arrow() looks
// the buttons up by it and two of the texts are blank.
struct ArrowSpec {
    Qt::ArrowType arrow;
    const char* text;
    const char* tip;
    ScriptMove move;
};

constexpr ArrowSpec kArrows[] = {
    {Qt::UpArrow, "", "Move record up one", ScriptMove::UpOne},
    {Qt::UpArrow, "Top", "Move record to the top", ScriptMove::ToTop},
    {Qt::DownArrow, "", "Move record down one", ScriptMove::DownOne},
    {Qt::DownArrow, "Bottom", "Move record to the bottom", ScriptMove::ToBottom},
};

}  // namespace

BrowseScript::BrowseScript(const ScheduleRecord& task, const ScriptWindowServices& services,
                           QWidget* parent)
    : RecordListWindow(services.store, services.prompter, scriptingTable(), scriptColumns(),
                       QStringLiteral("Scripting"), kPlacementSection, parent),
      task_(task),
      services_(services),
      items_(services.store, services.prompter, task.ID),
      rules_(services.store, services.prompter) {
    auto* toolbar = new QToolBar(this);
    taskLabel_ = new QLabel(toolbar);
    taskLabel_->setText(QStringLiteral("Category: ") + QString::fromStdString(task.Category) +
                        QStringLiteral("    Description: ") +
                        QString::fromStdString(task.Description));
    toolbar->addWidget(taskLabel_);
    addHeader(toolbar);

    auto* arrowColumn = new QVBoxLayout;
    for (const ArrowSpec& spec : kArrows) {
        auto* arrow = new QToolButton(this);
        arrow->setArrowType(spec.arrow);
        if (*spec.text) {
            arrow->setText(QString::fromUtf8(spec.text));
            arrow->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        }
        arrow->setToolTip(QString::fromUtf8(spec.tip));
        arrow->setMinimumWidth(56);
        const ScriptMove move = spec.move;
        connect(arrow, &QToolButton::clicked, this, [this, move] { moveItem(move); });
        arrowColumn->addWidget(arrow);
        arrows_.push_back(arrow);
    }
    arrowColumn->addStretch();
    addBesideList(arrowColumn);

    const auto command = [this](const char* caption, const char* help, void (BrowseScript::*run)(),
                                bool needsItem) {
        return addCommand({QString::fromUtf8(caption), QString::fromUtf8(help),
                           [this, run] { (this->*run)(); }, needsItem});
    };
    QAction* add = command("&Add", "Add a script item", &BrowseScript::addItem, false);
    QAction* copy =
        command("Cop&y", "Copy the highlighted script item", &BrowseScript::copyItem, true);
    QAction* edit =
        command("&Edit", "Edit the highlighted script item", &BrowseScript::editItem, true);
    QAction* remove =
        command("&Delete", "Delete the highlighted script item", &BrowseScript::deleteItem, true);
    QAction* import = command("&Import", "Import script items from a text file",
                              &BrowseScript::importItems, false);
    QAction* exportItems = command("E&xport",
                                   "Export script items from a text file - backup and transfer "
                                   "scripts, or use your own editor",
                                   &BrowseScript::exportItems, false);
    QAction* clear = command("Clear", "Clear all script items", &BrowseScript::clearItems, false);
    QAction* print = addCommand({QStringLiteral("&Print"),
                                 QStringLiteral("Print all script items for the current task"),
                                 [this] { printItems(); }, false,
                                 [this] { return static_cast<bool>(services_.printScript); }});
    QAction* close = closeCommand(QStringLiteral("Close"), QString());
    for (QAction* a : {add, copy, edit, remove, import, exportItems, clear, print, close})
        addButton(a);
    for (QAction* a : {add, edit, remove, copy}) addMenuItem(a);
    setActivateCommand(edit);
    connect(view(), &RecordListView::currentChanged, this, [this] { updateArrows(); });

    resize(760, 440);
    setOrder({static_cast<int>(ScriptingKey::KeyID), {std::int64_t{task.ID}}});
    opened_ = items_.open() && openOrWarn();
    updateArrows();
}

QToolButton* BrowseScript::arrow(const QString& toolTip) const {
    for (QToolButton* a : arrows_)
        if (a->toolTip() == toolTip) return a;
    return nullptr;
}

std::int32_t BrowseScript::highlightedSequence() const {
    const auto* item = highlightedRecord<ScriptingRecord>();
    return item ? item->Sequence : -1;
}

bool BrowseScript::empty() const {
    return model()->rows() == 0;
}

void BrowseScript::highlight(std::int32_t sequence) {
    if (model()->locate({std::int64_t{sequence}}) && model()->anchorRow() >= 0) {
        view()->selectRow(model()->anchorRow());
    } else if (model()->rows() > 0) {
        view()->selectRow(model()->rows() - 1);
    }
    updateCommands();
    updateArrows();
}

void BrowseScript::reload() {
    const std::int32_t keep = highlightedSequence();
    model()->refresh();
    if (keep >= 0) {
        highlight(keep);
    } else if (model()->rows() > 0) {
        view()->selectRow(0);
    }
    updateCommands();
    updateArrows();
}

// Looks the item up by task and sequence and copies it out of the table's record buffer, so that
// later use of the same table does not alter the caller's item. On failure `item` is left as it
// was.
bool BrowseScript::readItem(std::int32_t sequence, ScriptingRecord& item) {
    Table<ScriptingRecord>& table = items_.table();
    if (table.get(ScriptingKey::KeyID, {std::int64_t{task_.ID}, std::int64_t{sequence}}) !=
        StoreCode::Ok)
        return false;
    item = table.record();
    return true;
}

void BrowseScript::updateArrows() {
    for (QToolButton* a : arrows_) a->setEnabled(!empty());
}

bool BrowseScript::editInForm(ScriptingRecord& item, bool adding) {
    if (item.ID == 0) {
        services_.prompter.ask(internalErrorBox());
        return false;
    }
    // The item is read under watch as the form opens and written at OK through the entry
    // form, so a change another station made meanwhile is shown instead of overwritten.
    Table<ScriptingRecord> table(services_.store);
    if (table.open() != StoreCode::Ok ||
        table.get(ScriptingKey::KeyID, {std::int64_t{item.ID}, std::int64_t{item.Sequence}}) !=
            StoreCode::Ok) {
        services_.store.captureError();
        rules_.warnings().Warning(WarningKind::RecordFetchError, "Scripting");
        return false;
    }
    EntryForm<ScriptingRecord> entry(table, rules_);
    if (entry.open(FormRequest::Change) != FormStep::Editing) return false;
    UpdateScripting form(table.record(), adding, services_, this);
    form.setSave([&table, &entry](const ScriptingRecord& edited, ScriptingRecord& shown) {
        table.record() = edited;
        const FormStep step = entry.complete();
        shown = table.record();
        return step;
    });
    if (form.exec() != QDialog::Accepted) {
        entry.cancel();
        return false;
    }
    item = table.record();
    return true;
}

// Takes back an item whose add or copy was cancelled. Unlike deleteItem() it asks nothing and
// closes no gap in the numbering; an item that cannot be fetched is passed over.
void BrowseScript::removeItem(std::int32_t sequence) {
    Table<ScriptingRecord>& table = items_.table();
    if (table.get(ScriptingKey::KeyID, {std::int64_t{task_.ID}, std::int64_t{sequence}}) ==
        StoreCode::Ok)
        table.remove();
}

void BrowseScript::addItem() {
    if (task_.ID == 0) {
        services_.prompter.ask(internalErrorBox());
        return;
    }
    // The item is added at once under the next number, so two stations adding together do
    // not share one; Cancel removes it again.
    ScriptingRecord item = newScriptItemDefaults(task_.ID);
    if (items_.addNumbered(item) != StoreCode::Ok) {
        services_.store.captureError();
        rules_.warnings().Warning(WarningKind::InsertError);
        reload();
        return;
    }
    if (editInForm(item, true)) {
        model()->refresh();
        highlight(item.Sequence);
    } else {
        removeItem(item.Sequence);
        reload();
    }
}

void BrowseScript::copyItem() {
    const std::int32_t original = highlightedSequence();
    ScriptingRecord copy;
    if (original < 0 || !readItem(original, copy)) return;
    if (items_.addNumbered(copy) != StoreCode::Ok) {
        services_.store.captureError();
        rules_.warnings().Warning(WarningKind::InsertError);
        reload();
        return;
    }
    if (!editInForm(copy, true)) {
        removeItem(copy.Sequence);
        reload();
        return;
    }
    std::int32_t placed = copy.Sequence;
    items_.placeBehind(copy.Sequence, original, &placed);
    model()->refresh();
    highlight(placed);
}

void BrowseScript::editItem() {
    ScriptingRecord item;
    if (!readItem(highlightedSequence(), item)) return;
    editInForm(item, false);
    reload();
}

void BrowseScript::deleteItem() {
    const std::int32_t sequence = highlightedSequence();
    if (sequence < 0) return;
    Table<ScriptingRecord>& table = items_.table();
    if (table.get(ScriptingKey::KeyID, {std::int64_t{task_.ID}, std::int64_t{sequence}}) !=
        StoreCode::Ok) {
        reload();
        return;
    }
    EntryForm<ScriptingRecord> form(table, rules_);
    if (form.open(FormRequest::Delete) == FormStep::Closed) items_.closeGap(sequence);
    model()->refresh();
    highlight(sequence);
}

void BrowseScript::moveItem(ScriptMove how) {
    const std::int32_t sequence = highlightedSequence();
    if (sequence < 0) return;
    std::int32_t moved = sequence;
    if (!items_.move(sequence, how, &moved)) moved = sequence;
    model()->refresh();
    highlight(moved);
}

void BrowseScript::importItems() {
    // A file dialog may change the process's current folder, so it is remembered and set back,
    // whether or not a file was chosen. An empty path means the user cancelled.
    const QString saved = QDir::currentPath();
    const QString path = services_.askFile(this, {QStringLiteral("Choose File to Import"),
                                                  QString(), QString::fromUtf8(kScriptFileFilter)});
    QDir::setCurrent(saved);
    if (path.isEmpty()) return;
    ProgressWindow progress(this);
    // The hook gets the window before the pass starts, since the pass runs to its end inside the
    // next call.
    if (onProgressWindow) onProgressWindow(progress);
    ImportScript(services_.store, task_.ID, path.toStdString(), services_.prompter, progress);
    reload();
}

void BrowseScript::exportItems() {
    const QString saved = QDir::currentPath();
    // The last value, true, asks for a save dialog; the import leaves it at its default of false.
    // No reload follows, as the highlighted item and the list stay as they are.
    const QString path = services_.askFile(this, {QStringLiteral("Export to File"), saved,
                                                  QString::fromUtf8(kScriptFileFilter), true});
    QDir::setCurrent(saved);
    if (path.isEmpty()) return;
    ProgressWindow progress(this);
    if (onProgressWindow) onProgressWindow(progress);
    ExportScript(services_.store, task_.ID, path.toStdString(), services_.prompter, progress);
}

void BrowseScript::clearItems() {
    ProgressWindow progress(this);
    if (onProgressWindow) onProgressWindow(progress);
    ClearAllScript(services_.store, task_.ID, services_.prompter, progress);
    // If item 3 was highlighted and the list is now empty, highlight(3) finds no row to select and
    // just disables the buttons that need an item.
    reload();
}

void BrowseScript::printItems() {
    // The button is disabled without a print function, but this method is public and can be called
    // directly, so it checks again.
    if (services_.printScript) services_.printScript(this, task_, items_.items());
}

void runBrowseScript(const ScheduleRecord& task, const ScriptWindowServices& services,
                     QWidget* parent) {
    BrowseScript list(task, services);
    if (list.opened()) ExecListDialog(&list, parent);
}

}  // namespace qv
