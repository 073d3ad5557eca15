// ViewToDo and UpdateTodo: the To Do list in four orders, its done toggle and category pick,
// and the item form with its priority range, category list and completion stamps.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/fixed_text.h"
#include "organizer/todo_rules.h"
#include "organizer/ui/organizer_ui_parts.h"
#include "platform/qt/window_placement_qt.h"
#include "store/change_stamps.h"
#include "store/relation_rules.h"
#include "store/table.h"
#include "store/ui/form/record_form.h"
#include "store/ui/list/record_form_handler.h"
#include "store/warnings.h"

namespace qv {

namespace {

// done.ico and notdone.ico: a check mark and an empty box.
QIcon doneIcon() {
    return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
}
QIcon notDoneIcon() {
    QPixmap box(16, 16);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    painter.setPen(QPen(Qt::gray, 1));
    // With a one-pixel pen, drawRect(2, 2, 11, 11) covers pixels 2 to 13 in each direction, so the
    // box keeps a two-pixel margin on every side of the 16-pixel square.
    painter.drawRect(2, 2, 11, 11);
    return QIcon(box);
}

// The category names in alphabetical order; false when the Categories table cannot be read.
bool readCategoryNames(Store& store, QStringList& names) {
    // Names are appended to the caller's list. An empty table leaves the list as it was and still
    // counts as success.
    Table<CategoriesRecord> categories(store);
    if (categories.open() != StoreCode::Ok) return false;
    if (categories.set(CategoriesKey::KeyCategory) != StoreCode::Ok) return false;
    StoreCode code;
    while ((code = categories.next()) == StoreCode::Ok) names << qs(categories.record().Category);
    // The loop stops at the first code other than Ok, and NoRecord is the normal end of the table.
    // After a read error midway, names holds a partial list, so the caller must look at the result
    // before using it.
    return code == StoreCode::NoRecord;
}

class UpdateTodo : public RecordForm {
  public:
    UpdateTodo(EntryForm<TodoRecord>& form, OrganizerContext& context, QWidget* parent)
        : RecordForm(form, context.prompter, FieldPictures{context.settings.DateFormat, "T3"},
                     parent),
          context_(context),
          todos_(form) {
        setObjectName(QStringLiteral("UpdateTodo"));
        auto* layout = new QVBoxLayout(this);
        auto* tabs = new QTabWidget(this);
        auto* general = new QWidget(tabs);
        auto* fields = new QFormLayout(general);
        item = textField("TDO:ToDo", general);
        priority = numberField("TDO:Priority", kTodoPriorityMin, kTodoPriorityMax, general);
        category = dropListField("TDO:Category", general);
        done = flagField("TDO:Done", QStringLiteral("&Done"), general);
        completionDate = dateField("TDO:CompletionDate", general);
        completionTime = timeField("TDO:CompletionTime", general);
        completionDate->edit()->setReadOnly(true);
        completionTime->edit()->setReadOnly(true);
        completionDate->edit()->setFocusPolicy(Qt::NoFocus);
        completionTime->edit()->setFocusPolicy(Qt::NoFocus);
        item->edit()->setMinimumWidth(item->edit()->fontMetrics().averageCharWidth() * 50);
        priority->edit()->setMaximumWidth(priority->edit()->fontMetrics().averageCharWidth() * 6);
        fields->addRow(QStringLiteral("&To Do:"), item->widget());
        fields->addRow(QStringLiteral("&Priority:"), priority->widget());
        fields->addRow(QStringLiteral("&Category:"), category->widget());
        fields->addRow(done->widget());
        fields->addRow(QStringLiteral("Completion Date:"), completionDate->widget());
        fields->addRow(QStringLiteral("Completion Time:"), completionTime->widget());
        tabs->addTab(general, QStringLiteral("General"));
        notes = memoField("TDO:Notes", tabs);
        resolution = memoField("TDO:Resolution", tabs);
        tabs->addTab(notes->widget(), QStringLiteral("Notes"));
        tabs->addTab(resolution->widget(), QStringLiteral("Resolution"));
        layout->addWidget(tabs, 1);
        addOkCancelRow(layout, QStringLiteral("&Ok"));
        // Leaving the priority with a value outside 1-10 shows the range message at once.
        connect(priority, &BoundField::accepted, this, [this] {
            if (!priority->save(buffer(), warnings())) priority->edit()->setFocus();
        });
        connect(done, &BoundField::accepted, this, [this] {
            act([this] {
                // Ticked on an item that was open when the form opened: completed now.
                if (todos_.record().Done && !wasDone_) {
                    todos_.record().CompletionDate = context_.clock.today();
                    todos_.record().CompletionTime = context_.clock.now();
                }
            });
        });
        setPlacement("UpdateTodo", placementFile());
    }

    // False when the category list cannot be read: the form has told the user and closes.
    bool categoriesRead() const { return categoriesRead_; }

    TextField* item;
    NumberField* priority;
    DropListField* category;
    FlagField* done;
    DateField* completionDate;
    TimeField* completionTime;
    MemoField* notes;
    MemoField* resolution;

  protected:
    void opened() override {
        setWindowTitle(request() == FormRequest::Insert ? QStringLiteral("Adding a To Do Item")
                                                        : QStringLiteral("Changing a To Do Item"));
        TodoRecord& record = todos_.record();
        wasDone_ = record.Done != 0;
        if (withoutTrailingBlanks(record.Category).empty())
            record.Category = std::string(kGeneralCategory);
        QStringList names;
        categoriesRead_ = readCategoryNames(context_.store, names);
        if (!categoriesRead_) {
            warnings().Warning(WarningKind::RecordFetchError, "Categories");
            return;
        }
        // A new item has no category to offer; a stored one keeps its own.
        if (names.isEmpty() && request() == FormRequest::Insert) record.Category.clear();
        category->setItems(names);
    }

    // Stamps the record with the user, the time and the number of records before it is stored. The
    // count comes from a Table of its own, not the one being edited. If that table cannot be
    // opened the count is 0, and saving goes on because the result is true either way.
    bool beforeComplete() override {
        Table<TodoRecord> count(context_.store);
        const std::int64_t records = count.open() == StoreCode::Ok ? count.count() : 0;
        stampChange(todos_.record(), context_.settings.UserID, context_.clock, records);
        return true;
    }

  private:
    OrganizerContext& context_;
    EntryForm<TodoRecord>& todos_;
    bool wasDone_ = false;
    bool categoriesRead_ = true;
};

// Runs the form for one request; true when it stored the record.
bool runTodoForm(OrganizerContext& context, Table<TodoRecord>& table, RelationRules& rules,
                 FormRequest request, const std::string& currentCategory, QWidget* parent) {
    // The options hold a pointer to these defaults and the window refers to the form, so the order
    // of declaration matters: locals are destroyed in reverse, the window first and the defaults
    // last.
    const TodoRecord defaults = NewTodoDefaults(currentCategory);
    FormOptions options;
    options.insertDefaults = &defaults;
    EntryForm<TodoRecord> form(table, rules, options);
    UpdateTodo window(form, context, parent);
    if (!window.start(request)) return false;
    // start() can succeed although the category list was not read, so this is tested separately,
    // before exec() would show the form for input.
    if (!window.categoriesRead()) {
        window.reject();
        return false;
    }
    return window.exec() == QDialog::Accepted;
}

class ToDoList {
  public:
    explicit ToDoList(OrganizerContext& context) : context_(context) {}
    RecordListWindow* build();

  private:
    ListOrder orderOf(ToDoTab tab) const;
    void toggle();
    void pick();
    RecordFormHandler formFor(FormRequest request);
    void tabChanged(int tab);

    OrganizerContext& context_;
    RecordListWindow* window_ = nullptr;
    QAction* toggle_ = nullptr;
    QAction* pick_ = nullptr;
    // The category shown on the category tab and proposed for new items. It starts empty and is
    // changed by pick() and formFor().
    std::string currentCategory_;
    // Created in build() but opened only when a command first needs it. It holds the record that
    // the forms and the toggle work on.
    std::unique_ptr<Table<TodoRecord>> table_;
    std::unique_ptr<RelationRules> rules_;
};

ListOrder ToDoList::orderOf(ToDoTab tab) const {
    for (const ToDoTabText& t : toDoTabs()) {
        if (t.tab != tab) continue;
        ListOrder order{static_cast<int>(t.key)};
        // The category key ignores letter case, so the range finds "general" for "General".
        if (tab == ToDoTab::Category) order.range = {currentCategory_};
        return order;
    }
    return {};
}

RecordListWindow* ToDoList::build() {
    std::vector<ListColumn> columns = {
        {QString(), {}, {}, [](const void*) { return QString(); }, 2},
        {QStringLiteral("Priority"), "TDO:Priority", {}, {}, 6},
        {QStringLiteral("To Do"), "TDO:ToDo", {}, {}, 40},
        {QStringLiteral("Category"), "TDO:Category", {}, {}, 14},
        {QStringLiteral("Completion Date"), "TDO:CompletionDate", {}, {}, 14},
        {QStringLiteral("Completion Time"), "TDO:CompletionTime", "T3", {}, 12},
    };
    window_ =
        new RecordListWindow(context_.store, context_.prompter, todoTable(), std::move(columns),
                             qs(ViewToDoTitle(context_.settings)), "ViewToDo");
    window_->model()->setDateFormat(context_.settings.DateFormat);
    table_ = std::make_unique<Table<TodoRecord>>(context_.store);
    rules_ = std::make_unique<RelationRules>(context_.store, context_.prompter);
    const QIcon doneMark = doneIcon();
    const QIcon openMark = notDoneIcon();
    window_->model()->setRowStyle([doneMark, openMark](const void* r) {
        RowStyle style;
        style.icon = static_cast<const TodoRecord*>(r)->Done ? doneMark : openMark;
        return style;
    });
    for (const ToDoTabText& tab : toDoTabs())
        window_->addTab(qs(std::string(tab.caption)), orderOf(tab.tab));

    window_->addRecordCommands(
        {{RecordAction::Add, QStringLiteral("&Add"), QStringLiteral("Add a To Do item")},
         {RecordAction::Change, QStringLiteral("&Edit"),
          QStringLiteral("Change the highlighted item")},
         {RecordAction::Delete, QStringLiteral("&Delete"),
          QStringLiteral("Delete the highlighted item")}});
    toggle_ = window_->addCommand({QStringLiteral("&Toggle Done Status"),
                                   QStringLiteral("Mark the highlighted item done or open"),
                                   [this] { toggle(); }, true});
    pick_ =
        window_->addCommand({QStringLiteral("&Pick"), QStringLiteral("Choose the category to show"),
                             [this] { pick(); }});
    QAction* close =
        window_->closeCommand(QStringLiteral("Cl&ose"), QStringLiteral("Close this window"));
    for (QAction* command : {toggle_, pick_, close}) window_->addButton(command);
    window_->setFormHandler(RecordAction::Add, formFor(FormRequest::Insert));
    window_->setFormHandler(RecordAction::Change, formFor(FormRequest::Change));
    window_->useStandardDelete();
    QObject::connect(window_, &RecordListWindow::tabChanged, window_,
                     [this](int tab) { tabChanged(tab); });
    tabChanged(0);
    window_->resize(700, 420);
    return window_;
}

void ToDoList::tabChanged(int tab) {
    const bool category = tab == static_cast<int>(ToDoTab::Category);
    toggle_->setText(category ? QStringLiteral("&Toggle") : QStringLiteral("&Toggle Done Status"));
    // The button is found by its caption, so this text must match the one given to the command in
    // build().
    if (QPushButton* button = window_->button(QStringLiteral("&Pick")))
        button->setVisible(category);
    pick_->setVisible(category);
}

void ToDoList::toggle() {
    const RecordPosition position = window_->highlighted();
    if (!RereadRecord(*table_, position, context_.prompter)) return;
    if (ToggleDoneAndWrite(*table_, context_.clock) != StoreCode::Ok)
        rules_->warnings().Warning(WarningKind::UpdateError, "Todo");
    window_->showRecord(position);
    window_->view()->setFocus();
}

void ToDoList::pick() {
    if (!context_.selectCategory) return;
    const std::optional<std::string> chosen = context_.selectCategory(window_, currentCategory_);
    // Cancelling gives nullopt and keeps the current category. An empty string is a real choice
    // and is taken over.
    if (!chosen) return;
    currentCategory_ = *chosen;
    // orderOf() builds the range from currentCategory_ when called, so the tab needs a new order
    // after each change of category.
    window_->setTabOrder(static_cast<int>(ToDoTab::Category), orderOf(ToDoTab::Category));
}

RecordFormHandler ToDoList::formFor(FormRequest request) {
    const FormRead read = request == FormRequest::Insert ? FormRead::Blank : FormRead::Highlighted;
    return recordFormHandler<TodoRecord>(
        read, [this, request](Table<TodoRecord>& table, RecordListWindow&) {
            // A blank current category becomes "General" when a form opens.
            currentCategory_ = effectiveCategory(currentCategory_);
            window_->setTabOrder(static_cast<int>(ToDoTab::Category), orderOf(ToDoTab::Category));
            return runTodoForm(context_, table, *rules_, request, currentCategory_, window_);
        });
}

}  // namespace

RecordListWindow* ViewToDo(OrganizerContext& context) {
    return ShowControlledList(std::make_unique<ToDoList>(context), {context.area, context.changes});
}

}  // namespace qv
