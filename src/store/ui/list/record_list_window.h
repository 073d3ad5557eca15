// The record list window every browse of the program is built from.
//
// A window declares its columns, tabs, commands and row style and leaves the rest here:
//
//   auto* w = new RecordListWindow(store, prompter, categoriesTable(), columns, "Categories",
//                                  "BrowseCategories");
//   w->addTab("By Category", {static_cast<int>(CategoriesKey::KeyCategory)});  // or setOrder()
//   QAction* add = w->addRecordCommand(RecordAction::Add, "&Add", "Add a category");
//   QAction* del = w->addRecordCommand(RecordAction::Delete, "&Delete", "Delete it");
//   w->addButton(add); w->addButton(del); w->addMenuItem(add); w->addMenuItem(del);
//   w->addButton(w->closeCommand("Cl&ose", "Close this window"));
//   w->setFormHandler(RecordAction::Add, [](RecordListWindow& list, RecordPosition) {
//       ... open the form; when it stores a record: list.showRecord(itsPosition) ... });
//   ShowListWindow(w, {frame->childArea(), &changes});  // opens it, or warns and deletes it
//
// A window whose commands need state of their own keeps it in a controller it owns
// (adopt()); a form opened from a record action goes through recordFormHandler()
// (record_form_handler.h), a modal pick through pickRecord() (record_pick.h).
//
// Commands are QActions shared by the buttons and the right-click menu, so a command's
// caption, help text and enabled state are the same in both. A record action (Add, Change,
// Delete, Copy) is enabled only while a form handler for it is set (Change, Delete and Copy
// also need a highlighted record); Delete has a ready handler that asks "Confirm Delete" and
// runs the table's delete rule (useStandardDelete). The placement is saved under the window's
// section when it closes and restored by ShowListWindow.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/prompter.h"
#include "store/relation_rules.h"
#include "store/store_change_notifier.h"
#include "store/ui/list/record_list_model.h"
#include "store/ui/list/record_list_view.h"

class QAction;
class QHBoxLayout;
class QLayout;
class QMdiArea;
class QMenu;
class QPushButton;
class QTabBar;
class QVBoxLayout;

namespace qv {

enum class RecordAction { Add, Change, Delete, Copy };

class RecordListWindow;
// Opens the form for a record action; `highlighted` is the highlighted record (empty for Add
// with nothing highlighted). The handler refreshes the list (showRecord/refresh) when the form
// has stored something; the window refreshes itself after handlers that return at once too.
using RecordFormHandler = std::function<void(RecordListWindow& list, RecordPosition highlighted)>;

// A command of the window: a button, a menu item or both.
struct ListCommand {
    QString caption;
    QString help;  // tool tip and status tip of the button and the menu item
    std::function<void()> run;
    bool needsRecord = false;       // disabled while no record is highlighted
    std::function<bool()> enabled;  // a further condition; null = always
};

class RecordListWindow : public QWidget {
    Q_OBJECT
  public:
    RecordListWindow(Store& store, Prompter& prompter, const TableDescriptor& table,
                     std::vector<ListColumn> columns, const QString& caption,
                     std::string placementSection, QWidget* parent = nullptr);
    ~RecordListWindow() override;

    // Opens the table and shows the first tab (or the order set before). A failure is
    // returned; the caller reports it.
    virtual StoreCode open();
    // open(), and when the table cannot be read the record fetch warning naming the table,
    // with the store's error of that failure. False then.
    bool openOrWarn();

    // Keeps the object that drives the window's commands for as long as the window lives;
    // it is destroyed before the window's widgets.
    template <class C>
    C* adopt(std::unique_ptr<C> controller) {
        C* kept = controller.get();
        controller_ = std::shared_ptr<C>(std::move(controller));
        return kept;
    }

    RecordListModel* model() const { return model_; }
    RecordListView* view() const { return view_; }
    Store& store() const { return store_; }
    Prompter& prompter() const { return prompter_; }
    const std::string& placementSection() const { return section_; }

    // Tabs: each its own order (key, range, filter). Without tabs, setOrder() gives the one.
    int addTab(const QString& caption, ListOrder order);
    void setTabOrder(int tab, ListOrder order);  // reloads when it is the current tab
    int currentTab() const;
    void setCurrentTab(int tab);
    QTabBar* tabBar() const { return tabs_; }
    void setOrder(ListOrder order);

    QAction* addCommand(ListCommand command);
    QAction* addRecordCommand(RecordAction action, const QString& caption, const QString& help);
    QAction* recordCommand(RecordAction action) const;
    // Record commands that are both a button and a right-click menu item, in this order.
    struct RecordCommandText {
        RecordAction action;
        QString caption;
        QString help;
    };
    void addRecordCommands(std::initializer_list<RecordCommandText> commands);
    QAction* closeCommand(const QString& caption, const QString& help);
    void addButton(QAction* command);
    void addButtonStretch();
    void addMenuItem(QAction* command);
    void addMenuSeparator();
    // Room for a window's own controls: a line above the tabs, a column right of the list.
    void addHeader(QWidget* widget);
    void addBesideList(QLayout* column);
    // A button of the window by its caption (tests, and windows adding their own handling).
    QPushButton* button(const QString& caption) const;
    QMenu* contextMenu() const { return menu_; }

    void setFormHandler(RecordAction action, RecordFormHandler handler);
    // What Enter and a double click on a row trigger: Change unless set otherwise.
    void setActivateCommand(QAction* command) { activate_ = command; }
    // Delete through the entry-form protocol: "Confirm Delete", then the delete rule.
    void useStandardDelete();
    void runRecordAction(RecordAction action);

    // The highlighted record.
    RecordPosition highlighted() const { return view_->currentPosition(); }
    const void* highlightedRecord() const { return view_->currentRecord(); }
    template <class R>
    const R* highlightedRecord() const {
        return static_cast<const R*>(view_->currentRecord());
    }

    // Re-reads the page (records changed elsewhere), keeping the highlighted record.
    void refresh();
    // From now on the list re-reads its page whenever `changes` tells of a write to the store,
    // by this program or another station, for as long as the window lives; storeChanged() is
    // emitted after each such refresh.
    void followStoreChanges(StoreChangeNotifier& changes);
    // Shows and highlights a record (after a form stored it).
    void showRecord(RecordPosition position);
    // Brings every command's enabled state up to date.
    void updateCommands();
    // In a pick list run by ExecListDialog: ends the dialog with the highlighted record chosen.
    void acceptPick();

    // The size the window was designed at (its resize() before it is shown), which the frame's
    // child area gives a new sub-window.
    QSize sizeHint() const override;

  signals:
    void closed();
    void tabChanged(int tab);
    // The list re-read its page because the store changed (followStoreChanges).
    void storeChanged();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Command {
        QAction* action;
        bool needsRecord;
        std::function<bool()> enabled;
    };
    void standardDelete(RecordPosition position);

    Store& store_;
    Prompter& prompter_;
    std::string section_;
    RecordListModel* model_;
    RecordListView* view_;
    QTabBar* tabs_;
    QVBoxLayout* layout_;
    QHBoxLayout* listRow_;
    QHBoxLayout* buttons_;
    QMenu* menu_;
    std::vector<ListOrder> tabOrders_;
    std::vector<Command> commands_;
    std::vector<std::pair<QAction*, QPushButton*>> buttonList_;
    QAction* recordActions_[4] = {};
    QAction* activate_ = nullptr;
    RecordFormHandler handlers_[4];
    std::unique_ptr<RelationRules> rules_;
    StoreChangeNotifier::Subscription storeChanges_;
    std::shared_ptr<void> controller_;
};

// Where a list window is shown and what it follows.
struct ListPlace {
    QMdiArea* area = nullptr;                // the frame's child area; null: on its own
    StoreChangeNotifier* changes = nullptr;  // the list redisplays when it tells of a write
};

// The one way a list window appears: opens it (openOrWarn: a table that cannot be read is
// warned about, the window deleted and null returned), follows the store's changes, puts it
// into the child area and shows it. Its size is the one it was given (resize()), within the
// child area, until a saved placement says otherwise. The window deletes itself when closed.
RecordListWindow* ShowListWindow(RecordListWindow* window, const ListPlace& place);

// A list whose window a controller builds (`controller->build()`): the window adopts the
// controller, then is shown as above.
template <class C>
RecordListWindow* ShowControlledList(std::unique_ptr<C> controller, const ListPlace& place) {
    RecordListWindow* window = controller->build();
    window->adopt(std::move(controller));
    return ShowListWindow(window, place);
}

// Runs the window as a modal dialog (pick lists, and lists opened from a modal form), its
// placement kept under the window's section. Returns QDialog::Accepted when the window called
// acceptPick(). The window stays the caller's (it is handed back without a parent), so the
// pick can be read from it afterwards.
int ExecListDialog(RecordListWindow* window, QWidget* parent);

}  // namespace qv
