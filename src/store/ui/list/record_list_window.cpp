// Buttons and menu items are views of the same QActions; enabling happens in one place.
#include "store/ui/list/record_list_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "platform/qt/window_placement_qt.h"
#include "store/entry_form.h"
#include "store/ui/list/record_form_handler.h"
#include "store/warnings.h"

namespace qv {
namespace {

// The enumerator's integer value indexes both handlers_ and recordActions_, so a handler and its
// command share one slot number.
int slot(RecordAction action) {
    return static_cast<int>(action);
}

}  // namespace

// view_ and rules_ are built from other arguments and members: view_ reads model_, and C++
// initialises members in declaration order whatever this list says, so the class must keep model_
// declared ahead of view_.
RecordListWindow::RecordListWindow(Store& store, Prompter& prompter, const TableDescriptor& table,
                                   std::vector<ListColumn> columns, const QString& caption,
                                   std::string placementSection, QWidget* parent)
    : QWidget(parent),
      store_(store),
      prompter_(prompter),
      section_(std::move(placementSection)),
      model_(new RecordListModel(store, table, std::move(columns), this)),
      view_(new RecordListView(model_, this)),
      tabs_(new QTabBar(this)),
      layout_(new QVBoxLayout(this)),
      listRow_(new QHBoxLayout),
      buttons_(new QHBoxLayout),
      menu_(new QMenu(this)),
      rules_(std::make_unique<RelationRules>(store, prompter)) {
    setWindowTitle(caption);
    layout_->setContentsMargins(6, 6, 6, 6);
    tabs_->setVisible(false);
    tabs_->setExpanding(false);
    layout_->addWidget(tabs_);
    listRow_->addWidget(view_, 1);
    layout_->addLayout(listRow_, 1);
    layout_->addLayout(buttons_);
    menu_->setToolTipsVisible(true);
    // QTabBar reports -1 when it has no current tab, hence the lower check. The upper one keeps
    // the index inside tabOrders_, which runs parallel to the tabs.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab < 0 || tab >= static_cast<int>(tabOrders_.size())) return;
        model_->setOrder(tabOrders_[static_cast<std::size_t>(tab)]);
        view_->selectRow(0);
        emit tabChanged(tab);
    });
    connect(view_, &RecordListView::currentChanged, this, &RecordListWindow::updateCommands);
    // A command in activate_ takes precedence over the Change command. With neither set, Enter and
    // double click do nothing.
    connect(view_, &RecordListView::rowActivated, this, [this] {
        QAction* command = activate_ ? activate_ : recordActions_[slot(RecordAction::Change)];
        if (command && command->isEnabled()) command->trigger();
    });
    // Enabling is worked out again just before the popup, so the items match the row that the
    // right click has highlighted.
    connect(view_, &RecordListView::menuRequested, this, [this](const QPoint& at) {
        updateCommands();
        if (!menu_->isEmpty()) menu_->popup(at);
    });
    resize(640, 400);
}

RecordListWindow::~RecordListWindow() = default;

// The model shows nothing until an order is applied after opening, so both branches end in
// setOrder(). Without tabs the model's own order is applied again just to read the first page. On
// failure the code is returned with the view untouched.
StoreCode RecordListWindow::open() {
    const StoreCode code = model_->open();
    if (code != StoreCode::Ok) return code;
    if (!tabOrders_.empty()) {
        model_->setOrder(tabOrders_[static_cast<std::size_t>(std::max(0, tabs_->currentIndex()))]);
    } else {
        model_->setOrder(model_->order());
    }
    view_->selectRow(0);
    updateCommands();
    return code;
}

// False means the user has already seen the warning, so a caller only has to clean up.
bool RecordListWindow::openOrWarn() {
    if (open() == StoreCode::Ok) return true;
    store_.captureError();
    StoreWarnings(prompter_, &store_).Warning(WarningKind::RecordFetchError, model_->table().name);
    return false;
}

// The order is stored at the same index the new tab gets: the third call fills tabOrders_[2] and
// returns 2. Signals are blocked because QTabBar makes its first tab current and would announce
// it, setting an order on the model before open() has run.
int RecordListWindow::addTab(const QString& caption, ListOrder order) {
    tabOrders_.push_back(std::move(order));
    tabs_->setVisible(true);
    const QSignalBlocker block(tabs_);
    return tabs_->addTab(caption);
}

// An order for a tab in the background is only stored; it reaches the model when that tab is
// selected.
void RecordListWindow::setTabOrder(int tab, ListOrder order) {
    if (tab < 0 || tab >= static_cast<int>(tabOrders_.size())) return;
    tabOrders_[static_cast<std::size_t>(tab)] = std::move(order);
    if (tab == currentTab()) {
        model_->setOrder(tabOrders_[static_cast<std::size_t>(tab)]);
        view_->selectRow(0);
    }
}

int RecordListWindow::currentTab() const {
    return tabs_->currentIndex();
}

void RecordListWindow::setCurrentTab(int tab) {
    tabs_->setCurrentIndex(tab);
}

// Leaves tabOrders_ alone, so on a list with tabs this order lasts only until a tab's own order is
// applied again.
void RecordListWindow::setOrder(ListOrder order) {
    model_->setOrder(std::move(order));
    view_->selectRow(0);
}

// The `enabled` test is already called by updateCommands() in here, so whatever it captures must
// be usable at this point.
QAction* RecordListWindow::addCommand(ListCommand command) {
    auto* action = new QAction(command.caption, this);
    action->setToolTip(command.help);
    action->setStatusTip(command.help);
    if (command.run) connect(action, &QAction::triggered, this, command.run);
    commands_.push_back({action, command.needsRecord, std::move(command.enabled)});
    updateCommands();
    return action;
}

QAction* RecordListWindow::addRecordCommand(RecordAction action, const QString& caption,
                                            const QString& help) {
    // The test looks up the handler at every update, so a handler may be set before or after its
    // command is added. Add is the one action that works without a highlighted record.
    QAction* command = addCommand({caption, help, [this, action] { runRecordAction(action); },
                                   action != RecordAction::Add,
                                   [this, action] { return bool(handlers_[slot(action)]); }});
    recordActions_[slot(action)] = command;
    updateCommands();
    return command;
}

void RecordListWindow::addRecordCommands(std::initializer_list<RecordCommandText> commands) {
    for (const RecordCommandText& c : commands) {
        QAction* command = addRecordCommand(c.action, c.caption, c.help);
        addButton(command);
        addMenuItem(command);
    }
}

QAction* RecordListWindow::recordCommand(RecordAction action) const {
    return recordActions_[slot(action)];
}

QAction* RecordListWindow::closeCommand(const QString& caption, const QString& help) {
    // Inside an MDI area window() is the main window, and closing that would close far more than
    // the list; the sub-window is closed instead.
    return addCommand({caption, help, [this] {
                           if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
                               sub->close();
                           } else {
                               window()->close();
                           }
                       }});
}

void RecordListWindow::addButton(QAction* command) {
    auto* button = new QPushButton(command->text(), this);
    button->setToolTip(command->toolTip());
    button->setStatusTip(command->statusTip());
    button->setEnabled(command->isEnabled());
    // In a QDialog an auto-default button would take the Enter key, which the list uses to
    // activate a row.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, command, &QAction::trigger);
    // updateCommands() touches actions only; this connection carries the enabled state and the
    // caption on to the button.
    connect(command, &QAction::changed, button, [button, command] {
        button->setEnabled(command->isEnabled());
        button->setText(command->text());
    });
    buttons_->addWidget(button);
    buttonList_.emplace_back(command, button);
}

void RecordListWindow::addButtonStretch() {
    buttons_->addStretch(1);
}

void RecordListWindow::addMenuItem(QAction* command) {
    menu_->addAction(command);
}

void RecordListWindow::addMenuSeparator() {
    menu_->addSeparator();
}

void RecordListWindow::addHeader(QWidget* widget) {
    // Inserting at the tab bar's index puts each header directly above the tabs and below earlier
    // headers: the first goes to 0 and pushes the tabs to 1, where the second one goes.
    layout_->insertWidget(layout_->indexOf(tabs_), widget);
}

void RecordListWindow::addBesideList(QLayout* column) {
    listRow_->addLayout(column);
}

// Compares the action's current text exactly, including any "&" mnemonic; the first match wins.
QPushButton* RecordListWindow::button(const QString& caption) const {
    for (const auto& [action, button] : buttonList_)
        if (action->text() == caption) return button;
    return nullptr;
}

void RecordListWindow::setFormHandler(RecordAction action, RecordFormHandler handler) {
    handlers_[slot(action)] = std::move(handler);
    updateCommands();
}

void RecordListWindow::useStandardDelete() {
    setFormHandler(RecordAction::Delete, [](RecordListWindow& list, RecordPosition position) {
        list.standardDelete(position);
    });
}

// Works through a buffer and cursor of its own, so the model's cursor does not move. The buffer is
// declared first because the cursor holds a raw pointer into it and must be destroyed before it.
// The list is re-read by runRecordAction() afterwards.
void RecordListWindow::standardDelete(RecordPosition position) {
    const TableDescriptor& table = model_->table();
    std::shared_ptr<void> buffer = table.newRecord();
    TableCursor cursor(store_, table, buffer.get());
    if (!RereadRecord(cursor, position, prompter_)) return;
    EntryFormController form(cursor, *rules_);
    form.open(FormRequest::Delete);
}

void RecordListWindow::runRecordAction(RecordAction action) {
    const RecordFormHandler& handler = handlers_[slot(action)];
    if (!handler) return;
    const RecordPosition position = highlighted();
    if (action != RecordAction::Add && !position) return;
    // A copy: the handler may replace itself or close the window.
    const RecordFormHandler run = handler;
    // refresh() uses this window after the handler returns, so a handler must not delete it
    // directly.
    run(*this, position);
    refresh();
}

// The highlighted position is taken before the re-read, which may change it. If that record has
// gone, selectPosition() keeps the row index, so after a delete in row 4 the highlight stays in
// row 4.
void RecordListWindow::refresh() {
    const RecordPosition keep = highlighted();
    model_->refresh();
    view_->selectPosition(keep);
    updateCommands();
}

void RecordListWindow::followStoreChanges(StoreChangeNotifier& changes) {
    // The page is re-read before storeChanged goes out, so listeners find the new rows.
    storeChanges_ = changes.subscribe([this] {
        refresh();
        emit storeChanged();
    });
}

void RecordListWindow::showRecord(RecordPosition position) {
    if (model_->showRecord(position)) {
        view_->selectPosition(position);
    } else {
        // A changed record may now fall outside the range or filter; the page is still re-read so
        // its old row does not linger.
        refresh();
    }
    updateCommands();
}

void RecordListWindow::updateCommands() {
    // A position alone is not enough: the record must also be on the page. A command's own test
    // runs only after this condition has passed, so a test on a command that needs a record can
    // rely on one.
    const bool haveRecord = bool(highlighted()) && model_->rowOf(highlighted()) >= 0;
    for (const Command& c : commands_) {
        const bool on = (!c.needsRecord || haveRecord) && (!c.enabled || c.enabled());
        if (c.action->isEnabled() != on) c.action->setEnabled(on);
    }
}

QSize RecordListWindow::sizeHint() const {
    // WA_Resized is set by an explicit resize(), such as the constructor's 640 by 400, so
    // containers asking for a hint get the list's actual size.
    return testAttribute(Qt::WA_Resized) ? size() : QWidget::sizeHint();
}

void RecordListWindow::acceptPick() {
    // Has an effect only when the list sits in a dialog, as ExecListDialog() arranges.
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->accept();
}

void RecordListWindow::closeEvent(QCloseEvent* event) {
    savePlacement(this, section_);
    event->accept();
    emit closed();
}

// Takes over the window: it is deleted when opening fails, and otherwise deletes itself on close.
// After a null return the caller's pointer is dangling.
RecordListWindow* ShowListWindow(RecordListWindow* window, const ListPlace& place) {
    if (!window->openOrWarn()) {
        delete window;
        return nullptr;
    }
    // The notifier also tells of the list's own writes; the refresh after them costs one page.
    if (place.changes) window->followStoreChanges(*place.changes);
    // Read before the window is embedded and shown, since both can resize it.
    const QSize wanted = window->size();
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = nullptr;
    if (place.area) {
        sub = place.area->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    // The list's own size, within the child area, is its first placement inside the frame; a
    // saved one wins.
    if (sub) {
        // The frame's thickness is the sub-window's size less its contents. With a frame of 8 by
        // 30, a 640 by 400 list asks for 648 by 430, and a viewport 600 wide cuts that to 600 by
        // 430.
        const QSize framed = wanted + (sub->size() - sub->contentsRect().size());
        sub->resize(framed.boundedTo(place.area->viewport()->size()));
    }
    restorePlacement(window, window->placementSection());
    return window;
}

}  // namespace qv

namespace qv {

// Runs the list modally and returns the dialog's result code. Nothing here opens the list, so the
// caller must have done so.
int ExecListDialog(RecordListWindow* window, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(window->windowTitle());
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window);
    dialog.resize(window->size());
    restorePlacement(&dialog, window->placementSection());
    // As a child widget the list gets no close event of its own when the dialog ends, so the
    // placement is saved from here.
    QObject::connect(&dialog, &QDialog::finished, &dialog,
                     [&dialog, window] { savePlacement(&dialog, window->placementSection()); });
    window->view()->setFocus();
    const int result = dialog.exec();
    layout->removeWidget(window);
    // Detaching the list keeps the dialog's destructor from deleting it as a child; the caller
    // owns it again and can still read the highlighted record.
    window->setParent(nullptr);
    return result;
}

}  // namespace qv
