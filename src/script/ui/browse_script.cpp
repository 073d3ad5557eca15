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
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/fixed_text.h"
#include "platform/qt/progress_window.h"
#include "script/describe_item.h"
#include "script/script_files.h"
#include "script/ui/update_scripting.h"
#include "store/entry_form.h"

namespace qv {

namespace {

constexpr const char* kPlacementSection = "BrowseScript";
constexpr const char* kScriptFileFilter = "Export File (*.qvs);;Text (*.txt);;All (*)";
constexpr int kActionColumnChars = 20;
constexpr int kDetailsColumnChars = 80;

struct ButtonSpec {
    const char* text;
    const char* tip;
};

constexpr ButtonSpec kButtons[] = {
    {"&Add", "Add a script item"},
    {"Cop&y", "Copy the highlighted script item"},
    {"&Edit", "Edit the highlighted script item"},
    {"&Delete", "Delete the highlighted script item"},
    {"&Import", "Import script items from a text file"},
    {"E&xport",
     "Export script items from a text file - backup and transfer scripts, or use your own editor"},
    {"Clear", "Clear all script items"},
    {"&Print", "Print all script items for the current task"},
    {"Close", ""},
};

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
    : QDialog(parent),
      task_(task),
      services_(services),
      items_(services.store, services.prompter, task.ID),
      rules_(services.store, services.prompter) {
    setWindowTitle(QStringLiteral("Scripting"));
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    taskLabel_ = new QLabel(toolbar);
    taskLabel_->setText(QStringLiteral("Category: ") + QString::fromStdString(task.Category) +
                        QStringLiteral("    Description: ") +
                        QString::fromStdString(task.Description));
    toolbar->addWidget(taskLabel_);
    layout->addWidget(toolbar);

    list_ = new QTreeWidget(this);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setHeaderLabels({QStringLiteral("Action"), QStringLiteral("Details")});
    list_->header()->resizeSection(
        0, list_->fontMetrics().averageCharWidth() * (kActionColumnChars + 2));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* middle = new QHBoxLayout;
    middle->addWidget(list_, 1);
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
    middle->addLayout(arrowColumn);
    layout->addLayout(middle);

    auto* row = new QHBoxLayout;
    for (const ButtonSpec& spec : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(spec.text), this);
        button->setToolTip(QString::fromUtf8(spec.tip));
        button->setAutoDefault(false);
        row->addWidget(button);
        buttons_.push_back(button);
    }
    layout->addLayout(row);
    const std::vector<std::function<void()>> actions = {
        [this] { addItem(); },    [this] { copyItem(); },    [this] { editItem(); },
        [this] { deleteItem(); }, [this] { importItems(); }, [this] { exportItems(); },
        [this] { clearItems(); }, [this] { printItems(); },  [this] { accept(); }};
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        connect(buttons_[i], &QPushButton::clicked, this, actions[i]);

    menu_ = new QMenu(this);
    menu_->addAction(QStringLiteral("&Add"), this, [this] { addItem(); });
    menu_->addAction(QStringLiteral("&Edit"), this, [this] { editItem(); });
    menu_->addAction(QStringLiteral("&Delete"), this, [this] { deleteItem(); });
    menu_->addAction(QStringLiteral("Cop&y"), this, [this] { copyItem(); });
    connect(list_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        updateButtons();
        menu_->popup(list_->viewport()->mapToGlobal(at));
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { editItem(); });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });

    resize(760, 440);
    if (services_.restorePlacement) services_.restorePlacement(this, kPlacementSection);
    items_.open();
    reload();
}

QPushButton* BrowseScript::button(const QString& text) const {
    for (QPushButton* b : buttons_)
        if (b->text() == text) return b;
    return nullptr;
}

QToolButton* BrowseScript::arrow(const QString& toolTip) const {
    for (QToolButton* a : arrows_)
        if (a->toolTip() == toolTip) return a;
    return nullptr;
}

std::int32_t BrowseScript::highlighted() const {
    const QTreeWidgetItem* current = list_->currentItem();
    return current ? current->data(0, Qt::UserRole).toInt() : 0;
}

void BrowseScript::highlight(std::int32_t sequence) {
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->data(0, Qt::UserRole).toInt() == sequence)
            list_->setCurrentItem(list_->topLevelItem(i));
}

void BrowseScript::reload() {
    const std::int32_t keep = highlighted();
    list_->clear();
    shown_ = items_.items();
    for (const ScriptingRecord& item : shown_) {
        QString details = QString::fromStdString(DescribeItem(item));
        details.truncate(kDetailsColumnChars);
        QString action = QString::fromStdString(item.Action);
        action.truncate(kActionColumnChars);
        auto* row = new QTreeWidgetItem(list_, {action, details});
        row->setData(0, Qt::UserRole, item.Sequence);
    }
    if (keep != 0) highlight(keep);
    if (!list_->currentItem() && list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    updateButtons();
}

void BrowseScript::updateButtons() {
    const bool any = list_->topLevelItemCount() > 0;
    for (const char* text : {"Cop&y", "&Edit", "&Delete"})
        if (QPushButton* b = button(QString::fromUtf8(text))) b->setEnabled(any);
    for (QAction* action : menu_->actions())
        action->setEnabled(any || action->text() == QStringLiteral("&Add"));
    for (QToolButton* a : arrows_) a->setEnabled(any);
    if (QPushButton* print = button(QStringLiteral("&Print")))
        print->setEnabled(static_cast<bool>(services_.printScript));
}

bool BrowseScript::editInForm(ScriptingRecord& item, bool adding) {
    return runUpdateScripting(item, adding, services_, this);
}

bool BrowseScript::writeItem(const ScriptingRecord& item) {
    Table<ScriptingRecord>& table = items_.table();
    if (table.get(ScriptingKey::KeyID, {std::int64_t{item.ID}, std::int64_t{item.Sequence}}) !=
        StoreCode::Ok) {
        services_.store.captureError();
        rules_.warnings().Warning(WarningKind::RecordFetchError, "Scripting");
        return false;
    }
    rules_.RememberOldValues(table);
    table.record() = item;
    return rules_.UpdateRule(table) == 0;
}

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
        writeItem(item);
    } else {
        removeItem(item.Sequence);
    }
    reload();
    highlight(item.Sequence);
}

void BrowseScript::copyItem() {
    const std::int32_t original = highlighted();
    if (original == 0 && list_->topLevelItemCount() == 0) return;
    const auto found = std::find_if(shown_.begin(), shown_.end(), [&](const ScriptingRecord& r) {
        return r.Sequence == original;
    });
    if (found == shown_.end()) return;
    ScriptingRecord copy = *found;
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
    if (writeItem(copy) && items_.placeBehind(copy.Sequence, original)) {
        // It now holds the number of the item that followed the original.
        const auto at = std::find_if(shown_.begin(), shown_.end(), [&](const ScriptingRecord& r) {
            return r.Sequence == original;
        });
        if (at != shown_.end() && at + 1 != shown_.end()) placed = (at + 1)->Sequence;
    }
    reload();
    highlight(placed);
}

void BrowseScript::editItem() {
    const std::int32_t sequence = highlighted();
    const auto found = std::find_if(shown_.begin(), shown_.end(), [&](const ScriptingRecord& r) {
        return r.Sequence == sequence;
    });
    if (found == shown_.end()) return;
    ScriptingRecord item = *found;
    if (editInForm(item, false)) writeItem(item);
    reload();
}

void BrowseScript::deleteItem() {
    const std::int32_t sequence = highlighted();
    if (list_->currentItem() == nullptr) return;
    Table<ScriptingRecord>& table = items_.table();
    if (table.get(ScriptingKey::KeyID, {std::int64_t{task_.ID}, std::int64_t{sequence}}) !=
        StoreCode::Ok) {
        reload();
        return;
    }
    EntryForm<ScriptingRecord> form(table, rules_);
    if (form.open(FormRequest::Delete) == FormStep::Closed) items_.closeGap(sequence);
    reload();
    highlight(sequence);
}

void BrowseScript::moveItem(ScriptMove how) {
    const std::int32_t sequence = highlighted();
    if (list_->currentItem() == nullptr) return;
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    const bool moved = items_.move(sequence, how);
    reload();
    if (!moved) return;
    int target = row;
    switch (how) {
        case ScriptMove::UpOne:
            target = row - 1;
            break;
        case ScriptMove::ToTop:
            target = 0;
            break;
        case ScriptMove::DownOne:
            target = row + 1;
            break;
        case ScriptMove::ToBottom:
            target = list_->topLevelItemCount() - 1;
            break;
    }
    if (QTreeWidgetItem* item = list_->topLevelItem(target)) list_->setCurrentItem(item);
}

void BrowseScript::importItems() {
    const QString saved = QDir::currentPath();
    const QString path = services_.askFile(this, {QStringLiteral("Choose File to Import"),
                                                  QString(), QString::fromUtf8(kScriptFileFilter)});
    QDir::setCurrent(saved);
    if (path.isEmpty()) return;
    ProgressWindow progress(this);
    if (onProgressWindow) onProgressWindow(progress);
    ImportScript(services_.store, task_.ID, path.toStdString(), services_.prompter, progress);
    reload();
}

void BrowseScript::exportItems() {
    const QString saved = QDir::currentPath();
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
    reload();
}

void BrowseScript::printItems() {
    if (services_.printScript) services_.printScript(this, task_, items_.items());
}

void BrowseScript::done(int result) {
    if (services_.savePlacement) services_.savePlacement(this, kPlacementSection);
    QDialog::done(result);
}

void runBrowseScript(const ScheduleRecord& task, const ScriptWindowServices& services,
                     QWidget* parent) {
    BrowseScript list(task, services, parent);
    list.exec();
}

}  // namespace qv
