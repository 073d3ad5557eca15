// BrowseContacts, UpdateContacts, UpdateLink and the contact categories (list, form, picker):
// the address book, its card on the clipboard and the links between contacts and tasks.
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/fixed_text.h"
#include "core/pictures.h"
#include "organizer/contact_rules.h"
#include "organizer/ui/organizer_ui_parts.h"
#include "platform/qt/window_placement_qt.h"
#include "store/relation_rules.h"
#include "store/table.h"
#include "store/ui/form/record_form.h"
#include "store/ui/list/record_form_handler.h"
#include "store/ui/list/record_pick.h"
#include "store/warnings.h"

namespace qv {

namespace {

// Length limit of a category name. The combo box's editor, the defaults of a new category and the
// value stored in the contact all use it, so that a name has the same length in each place.
constexpr int kCategoryWidth = 20;

// Returns the names in key order. If the table cannot be opened the result is empty and no message
// is shown, so the combo box just has no entries.
QStringList contactCategoryNames(Store& store) {
    QStringList names;
    Table<ContactCategoriesRecord> categories(store);
    if (categories.open() != StoreCode::Ok) return names;
    categories.set(ContactCategoriesKey::KeyContactCategories);
    while (categories.next() == StoreCode::Ok) names << qs(categories.record().ContactCategory);
    return names;
}

// Shared by the category list and the category picker, so both show the same column.
std::vector<ListColumn> contactCategoryColumns() {
    return {{QStringLiteral("Contact Category"), "CC:ContactCategory", {}, {}, 24}};
}

// --- contact categories ---

class UpdateContactCategories : public RecordForm {
  public:
    UpdateContactCategories(EntryFormController& form, Prompter& prompter, QWidget* parent)
        : RecordForm(form, prompter, FieldPictures{}, parent) {
        setWindowTitle(QStringLiteral("Update Contact Category"));
        auto* layout = new QVBoxLayout(this);
        auto* tabs = new QTabWidget(this);
        auto* general = new QWidget(tabs);
        auto* fields = new QFormLayout(general);
        name = textField("CC:ContactCategory", general);
        fields->addRow(QStringLiteral("&Contact Category:"), name->widget());
        tabs->addTab(general, QStringLiteral("General"));
        layout->addWidget(tabs);
        addOkCancelRow(layout, QStringLiteral("OK"));
        setPlacement("UpdateContactCategories", placementFile());
    }
    TextField* name;
};

// Keeps only the address of `defaults`, so the record must outlive the form run. Null means that
// the form starts without prefilled values.
FormOptions contactCategoryOptions(const ContactCategoriesRecord* defaults) {
    FormOptions options;
    options.uniqueKey = static_cast<int>(ContactCategoriesKey::KeyContactCategories);
    options.insertDefaults = defaults;
    return options;
}

// Adds a contact category, the form prefilled with `name`; true when it was stored.
bool addContactCategory(OrganizerContext& context, const std::string& name, QWidget* parent) {
    Table<ContactCategoriesRecord> table(context.store);
    if (!OpenOrWarn(table.cursor(), context.prompter)) return false;
    ContactCategoriesRecord defaults;
    // Cut to the category width before it reaches the form, so a longer name does not exceed what
    // the contact can hold.
    defaults.ContactCategory = fitText(name, kCategoryWidth);
    // The first prompter serves the run itself; the second is passed on to the form's constructor.
    return runTableForm<UpdateContactCategories>(table, context.prompter, FormRequest::Insert,
                                                 contactCategoryOptions(&defaults),
                                                 context.prompter, parent);
}

// --- links ---

// The task a link holds, blank when it no longer exists.
ScheduleRecord linkedTask(Store& store, std::int32_t taskId) {
    // Opens a table of its own on each call, so it does not disturb the position of a table used
    // elsewhere. An ID of 0, a failed open and a missing task all end in a blank record, and
    // callers recognise that by its ID being 0.
    Table<ScheduleRecord> tasks(store);
    if (taskId == 0 || tasks.open() != StoreCode::Ok) return {};
    if (tasks.get(ScheduleKey::KeyID, {std::int64_t{taskId}}) != StoreCode::Ok) return {};
    return tasks.record();
}

// Edits which task a link points to. The three labels are read-only and derived from the link's
// ID; the ID is the only value this form itself changes. recordShown() brings the labels in line
// with it and has to run after each change.
class UpdateLink : public RecordForm {
  public:
    UpdateLink(EntryForm<LinkRecord>& form, OrganizerContext& context, QWidget* parent)
        : RecordForm(form, context.prompter, FieldPictures{context.settings.DateFormat, "T3"},
                     parent),
          context_(context),
          links_(form) {
        auto* layout = new QVBoxLayout(this);
        auto* fields = new QFormLayout;
        date_ = new QLabel(this);
        time_ = new QLabel(this);
        description_ = new QLabel(this);
        // The label is empty when the layout is made, so room for about 40 characters is reserved
        // for the description.
        description_->setMinimumWidth(description_->fontMetrics().averageCharWidth() * 40);
        fields->addRow(QStringLiteral("Next Date to Perform Task:"), date_);
        fields->addRow(QStringLiteral("Time:"), time_);
        fields->addRow(QStringLiteral("Description:"), description_);
        layout->addLayout(fields);
        relate = new QPushButton(QStringLiteral("&Relate Task to Contact"), this);
        // Without a task picker the button stays disabled. The click handler calls selectSchedule
        // without testing it, so this line is what keeps an empty callback from being called.
        relate->setEnabled(static_cast<bool>(context_.selectSchedule));
        if (!context_.selectSchedule)
            relate->setToolTip(QStringLiteral("The task list is not part of this program yet"));
        layout->addWidget(relate);
        addOkCancelRow(layout, QStringLiteral("OK"));
        connect(relate, &QPushButton::clicked, this, [this] {
            const std::optional<std::int32_t> task = context_.selectSchedule(this);
            // No choice leaves the link's present task untouched.
            if (!task) return;
            // This changes only the record in memory. The direct call of recordShown() then looks
            // up the new task and refreshes the labels.
            links_.record().ID = *task;
            recordShown();
        });
        setPlacement("UpdateLink", placementFile());
    }
    QPushButton* relate;

  protected:
    void opened() override {
        setWindowTitle(request() == FormRequest::Insert ? QStringLiteral("Adding a Link Record")
                                                        : QStringLiteral("Changing a Link Record"));
    }
    void recordShown() override {
        const ScheduleRecord task = linkedTask(context_.store, links_.record().ID);
        // A blank task has ID 0. The test leaves the label empty instead of formatting a date or
        // time that does not exist; the description needs no test, because it is already empty
        // then.
        date_->setText(task.ID ? qs(formatDatePicture(task.Date, context_.settings.DateFormat))
                               : QString());
        time_->setText(task.ID ? qs(formatTimePicture(task.Time, "T3")) : QString());
        description_->setText(qs(task.Description));
    }

  private:
    OrganizerContext& context_;
    EntryForm<LinkRecord>& links_;
    QLabel* date_;
    QLabel* time_;
    QLabel* description_;
};

// --- the contact form ---

class UpdateContacts : public RecordForm {
  public:
    // Builds all the controls, but puts no data of the contact in them. The category names and the
    // order of the link list are set in opened(), the category text in recordShown().
    UpdateContacts(EntryForm<ContactRecord>& form, OrganizerContext& context, QWidget* parent)
        : RecordForm(form, context.prompter, FieldPictures{context.settings.DateFormat, "T3"},
                     parent),
          context_(context),
          contacts_(form) {
        setObjectName(QStringLiteral("UpdateContacts"));
        auto* layout = new QVBoxLayout(this);
        tabs = new QTabWidget(this);
        auto* general = new QWidget(tabs);
        auto* fields = new QFormLayout(general);
        // Makes the field and its labelled row in one step; the order of the calls below is the
        // order on the form.
        auto text = [&](const char* field, const char* label) {
            TextField* f = textField(field, general);
            fields->addRow(QString::fromUtf8(label), f->widget());
            return f;
        };
        lastName = text("C_:LastName", "&Last Name:");
        text("C_:FirstName", "&First Name:");
        category = new QComboBox(general);
        category->setEditable(true);
        // With NoInsert, Enter does not add the typed text to the box's own list. Otherwise
        // checkCategory() would find an unknown name there and never offer to add it.
        category->setInsertPolicy(QComboBox::NoInsert);
        category->lineEdit()->setMaxLength(kCategoryWidth);
        category->lineEdit()->installEventFilter(this);
        fields->addRow(QStringLiteral("Contact Category:"), category);
        text("C_:AddressLine1", "Address Line 1:");
        text("C_:AddressLine2", "Address Line 2:");
        TextField* line3 = text("C_:AddressLine3", "&Address Line 3:");
        line3->edit()->setToolTip(QStringLiteral("Enter up to 30 characters"));
        text("C_:PostalCode", "&Postal Code:");
        text("C_:WorkDayPhone", "&Work/Day Phone:");
        text("C_:HomeEveningPhone", "&Home/Evening Phone:");
        text("C_:Fax", "Fa&x:");
        text("C_:OtherPhone", "O&ther Phone:");
        text("C_:Email", "&Email:");
        text("C_:WebSite", "Web &Site:");
        tabs->addTab(general, QStringLiteral("General"));
        tabs->addTab(memoField("C_:Notes", tabs)->widget(), QStringLiteral("Notes"));
        // relatedTasks() also sets `links`, which opened() uses without a null check, so this call
        // has to stay in the constructor. The tab widget takes ownership of the list.
        tabs->addTab(relatedTasks(), QStringLiteral("Related Tasks"));
        layout->addWidget(tabs, 1);
        addOkCancelRow(layout);
        setPlacement("UpdateContacts", placementFile());
        resize(520, 560);
    }

    QTabWidget* tabs;
    TextField* lastName;
    QComboBox* category;
    RecordListWindow* links = nullptr;

    // The category check of leaving the field: a name not in the list asks to add it. True
    // when the name is (now) a contact category or blank.
    bool checkCategory() {
        // Compared without outer blanks, so a field holding only blanks counts as empty and
        // passes.
        const QString typed = category->currentText().trimmed();
        if (typed.isEmpty()) return true;
        // Letter case is ignored: "friends" passes when the list has "Friends". The typed spelling
        // stays in the field and is what beforeComplete() stores.
        for (int i = 0; i < category->count(); ++i)
            if (category->itemText(i).compare(typed, Qt::CaseInsensitive) == 0) return true;
        const int answer =
            context_.prompter.ask({"Category not found", "Add new category?", BoxIcon::Question,
                                   kButtonYes | kButtonNo, kButtonYes});
        if (answer == kButtonYes && addContactCategory(context_, ss(typed), this)) {
            // The list is read again before the second check, because the category form lets the
            // user change the name. If "Club" was typed but "Clubs" was stored, "Club" is still
            // unknown and the question comes again.
            fillCategories();
            category->setCurrentText(typed);
            return checkCategory();
        }
        // Reached after "No" and when the category was not stored. The focus returns to the field,
        // and false tells beforeComplete() to refuse.
        category->setFocus();
        return false;
    }

  protected:
    void opened() override {
        setWindowTitle(request() == FormRequest::Insert
                           ? QStringLiteral("Adding a Contact Record")
                           : QStringLiteral("Changing a Contact Record"));
        fillCategories();
        // Limits the list to the links of this contact. The ClientID must therefore be set in the
        // record before opened() runs, for a new contact too.
        links->setOrder(
            {static_cast<int>(LinkKey::KeyClient), {std::int64_t{contacts_.record().ClientID}}});
        links->openOrWarn();
    }
    void recordShown() override {
        category->setCurrentText(qs(contacts_.record().ContactCategory));
    }
    bool beforeComplete() override {
        // The record is not touched when the check fails, so its old category stays until an
        // accepted name replaces it.
        if (!checkCategory()) return false;
        contacts_.record().ContactCategory = fitText(ss(category->currentText()), kCategoryWidth);
        return true;
    }
    // An added contact given up removes the links made meanwhile: they must not pass to the
    // next contact that is given the same identity.
    void reject() override {
        // Has to come before the base call, while the form is still editing and its record still
        // holds the ClientID.
        if (editing() && request() == FormRequest::Insert) removeLinks(contacts_.record().ClientID);
        RecordForm::reject();
    }
    // Covers closing that reaches done() without passing through reject(). When both run, the
    // second normally finds no links left. An accepted contact keeps its links, hence the test of
    // the result.
    void done(int result) override {
        if (editing() && request() == FormRequest::Insert && result != QDialog::Accepted)
            removeLinks(contacts_.record().ClientID);
        RecordForm::done(result);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == category->lineEdit() && event->type() == QEvent::FocusOut && !checking_ &&
            isVisible()) {
            // checking_ stays set while the question and the category form are open, so a focus
            // change that they cause does not start a second check on top of the first.
            checking_ = true;
            checkCategory();
            checking_ = false;
        }
        return RecordForm::eventFilter(watched, event);
    }

  private:
    void removeLinks(std::int32_t clientId) {
        Table<LinkRecord> table(context_.store);
        // A ClientID of 0 stands for no identity, so nothing is looked up or removed for it.
        if (clientId == 0 || table.open() != StoreCode::Ok) return;
        // Each turn looks up a link of the contact afresh and removes it, until the key finds no
        // more. With three links, the fourth lookup fails and ends the loop.
        while (table.get(LinkKey::KeyClient, {std::int64_t{clientId}}) == StoreCode::Ok) {
            // Stopping here is needed for the loop to end: a link that cannot be removed would be
            // found again at the next lookup.
            if (table.remove() != StoreCode::Ok) return;
        }
    }
    void fillCategories() {
        // Clearing and refilling the box changes the text in its editor, so the user's text is
        // saved first and put back at the end.
        const QString keep = category->currentText();
        category->clear();
        category->addItems(contactCategoryNames(context_.store));
        category->setCurrentText(keep);
    }
    QWidget* relatedTasks();
    RecordFormHandler linkForm(FormRequest request);

    OrganizerContext& context_;
    EntryForm<ContactRecord>& contacts_;
    // True while eventFilter() runs a category check.
    bool checking_ = false;
};

QWidget* UpdateContacts::relatedTasks() {
    Store& store = context_.store;
    // Looks the task up when a cell's text is asked for, so the list shows the task's present data
    // and not a copy kept in the link. The store is captured by reference and must outlive the
    // list.
    auto taskOf = [&store](const void* r) {
        return linkedTask(store, static_cast<const LinkRecord*>(r)->ID);
    };
    // A copy that the column functions capture by value, since they are called long after this
    // method has returned.
    const std::string dateFormat = context_.settings.DateFormat;
    std::vector<ListColumn> columns = {
        {QStringLiteral("Date"),
         {},
         {},
         [taskOf, dateFormat](const void* r) {
             const ScheduleRecord task = taskOf(r);
             return task.ID ? qs(formatDatePicture(task.Date, dateFormat)) : QString();
         },
         12},
        {QStringLiteral("Time"),
         {},
         {},
         [taskOf](const void* r) {
             const ScheduleRecord task = taskOf(r);
             return task.ID ? qs(formatTimePicture(task.Time, "T3")) : QString();
         },
         10},
        {QStringLiteral("Description"),
         {},
         {},
         [taskOf](const void* r) { return qs(taskOf(r).Description); },
         40},
    };
    // Created without a parent; the constructor's addTab() gives it one. The list has its own
    // placement name, separate from that of the contact form.
    links = new RecordListWindow(store, context_.prompter, linkTable(), std::move(columns),
                                 QStringLiteral("Related Tasks"), "UpdateContactsLinks");
    links->addRecordCommands({{RecordAction::Add, QStringLiteral("&Insert"),
                               QStringLiteral("Relate a task to this contact")},
                              {RecordAction::Change, QStringLiteral("&Edit"),
                               QStringLiteral("Change the highlighted link")},
                              {RecordAction::Delete, QStringLiteral("&Delete"),
                               QStringLiteral("Remove the highlighted link")}});
    links->setFormHandler(RecordAction::Add, linkForm(FormRequest::Insert));
    links->setFormHandler(RecordAction::Change, linkForm(FormRequest::Change));
    links->useStandardDelete();
    return links;
}

// Makes the handler for adding or changing a link. It is created in the constructor, before the
// contact is shown, so the ClientID is read inside the lambda, at the time the command runs.
RecordFormHandler UpdateContacts::linkForm(FormRequest request) {
    // A new link starts from a blank record; a change needs the highlighted one read first.
    const FormRead read = request == FormRequest::Insert ? FormRead::Blank : FormRead::Highlighted;
    return recordFormHandler<LinkRecord>(read, [this, request](Table<LinkRecord>& table,
                                                               RecordListWindow&) {
        LinkRecord defaults;
        // Ties the new link to the contact in the form, so the user only has to choose the task.
        defaults.ClientID = contacts_.record().ClientID;
        FormOptions options;
        options.uniqueKey = static_cast<int>(LinkKey::KeyClient);
        // Only the address is kept. `defaults` is a local of this handler and stays valid because
        // runTableForm() returns after the form has finished.
        options.insertDefaults = &defaults;
        return runTableForm<UpdateLink>(table, context_.prompter, request, options, context_, this);
    });
}

// Runs the contact form; true when it stored the record. `copyOf` starts an add from it.
bool runContactForm(OrganizerContext& context, Table<ContactRecord>& table, FormRequest request,
                    const ContactRecord* copyOf, QWidget* parent) {
    FormOptions options;
    // Null for an ordinary add or a change; the record behind it must stay alive until the form
    // closes.
    options.insertDefaults = copyOf;
    return runTableForm<UpdateContacts>(table, context.prompter, request, options, context, parent);
}

// --- the contact list ---

class ContactList {
  public:
    // `selectMode`: the list is a pick ("&Select").
    ContactList(OrganizerContext& context, bool selectMode)
        : context_(context), selectMode_(selectMode) {}
    RecordListWindow* build();

  private:
    ListOrder orderOf(int tab) const;
    RecordFormHandler formFor(FormRequest request, bool copy);
    void pick();

    OrganizerContext& context_;
    bool selectMode_;
    RecordListWindow* window_ = nullptr;
    QAction* pick_ = nullptr;
    // Category shown on the last tab. It is empty until pick() sets it, so that tab first asks for
    // contacts with a blank category.
    std::string currentCategory_;
};

// Translates a tab index into a sort key; the index must be one of contactTabs(). With "Friends"
// as the current category, tab 6 gets the range "Friends", while tab 0 gets the last name key and
// no range.
ListOrder ContactList::orderOf(int tab) const {
    const ContactTabText& t = contactTabs()[static_cast<std::size_t>(tab)];
    ListOrder order{static_cast<int>(t.key)};
    // The category key ignores letter case: "friends" shows for "Friends".
    if (t.key == ContactKey::KeyCategory) order.range = {currentCategory_};
    return order;
}

RecordListWindow* ContactList::build() {
    std::vector<ListColumn> columns = {
        {QStringLiteral("Last Name"), "C_:LastName", {}, {}, 16},
        {QStringLiteral("First Name"), "C_:FirstName", {}, {}, 12},
        {QStringLiteral("Address Line 1"), "C_:AddressLine1", {}, {}, 16},
        {QStringLiteral("Address Line 2"), "C_:AddressLine2", {}, {}, 12},
        {QStringLiteral("Address Line 3"), "C_:AddressLine3", {}, {}, 12},
        {QStringLiteral("Postal Code"), "C_:PostalCode", {}, {}, 10},
        {QStringLiteral("Work/Day Phone"), "C_:WorkDayPhone", {}, {}, 14},
        {QStringLiteral("Home/Evening Phone"), "C_:HomeEveningPhone", {}, {}, 14},
        {QStringLiteral("Fax"), "C_:Fax", {}, {}, 14},
    };
    window_ =
        new RecordListWindow(context_.store, context_.prompter, contactTable(), std::move(columns),
                             QStringLiteral("Contacts"), "BrowseContacts");
    // The orders are worked out once, here. A later change of currentCategory_ reaches the last
    // tab only through setTabOrder(), as in pick().
    for (std::size_t i = 0; i < contactTabs().size(); ++i)
        window_->addTab(qs(std::string(contactTabs()[i].caption)), orderOf(static_cast<int>(i)));

    QAction* card = window_->addCommand(
        {QStringLiteral("&Copy to Clipboard"), QStringLiteral("Copy the contact's card"),
         [this] {
             const auto* contact = window_->highlightedRecord<ContactRecord>();
             // A failed clipboard write is not reported.
             if (contact) context_.clipboard.setText(ContactCard(*contact));
         },
         true});
    QAction* add = window_->addRecordCommand(RecordAction::Add, QStringLiteral("&Add"),
                                             QStringLiteral("Add a contact"));
    // Null when the list is only browsed; the button loop below skips it.
    QAction* select =
        selectMode_ ? addSelectCommand(*window_, QStringLiteral("Choose the highlighted contact"))
                    : nullptr;
    QAction* copy = window_->addRecordCommand(RecordAction::Copy, QStringLiteral("Cop&y"),
                                              QStringLiteral("Copy record"));
    QAction* edit = window_->addRecordCommand(RecordAction::Change, QStringLiteral("&Edit"),
                                              QStringLiteral("Change the highlighted contact"));
    QAction* remove = window_->addRecordCommand(RecordAction::Delete, QStringLiteral("&Delete"),
                                                QStringLiteral("Delete the highlighted contact"));
    pick_ = window_->addCommand({QStringLiteral("&Pick"),
                                 QStringLiteral("Choose the contact category to show"),
                                 [this] { pick(); }});
    QAction* close =
        window_->closeCommand(QStringLiteral("Cl&ose"), QStringLiteral("Close this window"));
    // Tests emailContact twice: the last function tells whether the command is available, and the
    // handler checks again before it calls. The command is put in the menu only, not among the
    // buttons.
    QAction* email = window_->addCommand(
        {QStringLiteral("Email..."), QStringLiteral("Write a message to this contact"),
         [this] {
             const auto* c = window_->highlightedRecord<ContactRecord>();
             if (c && context_.emailContact)
                 context_.emailContact(window_, ContactMessageDefaults(*c));
         },
         true, [this] { return static_cast<bool>(context_.emailContact); }});
    // The order given here is the order in which the buttons are added.
    for (QAction* command : {card, add, select, copy, edit, remove, pick_, close})
        if (command) window_->addButton(command);
    for (QAction* command : {copy, add, edit, remove, email}) window_->addMenuItem(command);
    window_->setFormHandler(RecordAction::Add, formFor(FormRequest::Insert, false));
    // A copy is an insert whose form starts from the highlighted contact, so it shares the request
    // with "Add" and differs only in the flag.
    window_->setFormHandler(RecordAction::Copy, formFor(FormRequest::Insert, true));
    window_->setFormHandler(RecordAction::Change, formFor(FormRequest::Change, false));
    window_->useStandardDelete();
    auto showPick = [this](int tab) {
        // The last of the tabs is the category tab: with seven tabs that is index 6. Picking a
        // category has no effect on the other tabs, so the command is hidden there.
        const bool category = tab == static_cast<int>(contactTabs().size()) - 1;
        pick_->setVisible(category);
        // The button is handled apart from the action and may not exist, hence the null test.
        if (QPushButton* b = window_->button(QStringLiteral("&Pick"))) b->setVisible(category);
    };
    QObject::connect(window_, &RecordListWindow::tabChanged, window_, showPick);
    // Sets the state for the first tab at once, without waiting for a tabChanged signal.
    showPick(0);
    window_->resize(820, 420);
    return window_;
}

RecordFormHandler ContactList::formFor(FormRequest request, bool copy) {
    // Copying and changing both start from the highlighted contact; a plain add starts from a
    // blank one.
    const bool highlighted = copy || request == FormRequest::Change;
    return recordFormHandler<ContactRecord>(
        highlighted ? FormRead::Highlighted : FormRead::Blank,
        [this, request, copy](Table<ContactRecord>& table, RecordListWindow&) {
            // Taken by value, because the form works on the same table and its record buffer. A
            // pointer to table.record() would make the defaults change along with the record being
            // edited.
            const ContactRecord copied = table.record();
            return runContactForm(context_, table, request, copy ? &copied : nullptr, window_);
        });
}

void ContactList::pick() {
    const std::optional<std::string> chosen =
        SelectContactCategories(context_, currentCategory_, window_);
    // Giving up the picker keeps the category and the list as they were.
    if (!chosen) return;
    // Must come before orderOf(), which reads currentCategory_ to build the new range.
    currentCategory_ = *chosen;
    const int tab = static_cast<int>(contactTabs().size()) - 1;
    window_->setTabOrder(tab, orderOf(tab));
}

}  // namespace

RecordListWindow* BrowseContacts(OrganizerContext& context) {
    return ShowControlledList(std::make_unique<ContactList>(context, false),
                              {context.area, context.changes});
}

std::optional<ContactRecord> PickContact(OrganizerContext& context, QWidget* parent) {
    auto list = std::make_unique<ContactList>(context, true);
    // build() has to run before the controller is moved away in the next call. The window then
    // owns the controller, which keeps the captured `this` valid while the user picks.
    std::unique_ptr<RecordListWindow> window(list->build());
    window->adopt(std::move(list));
    return pickRecord<ContactRecord>(*window, parent);
}

// Needs no controller object: the form handlers capture only the request and take the prompter
// from the list they are called with.
RecordListWindow* BrowseContactCategories(OrganizerContext& context) {
    auto* window = new RecordListWindow(
        context.store, context.prompter, contactCategoriesTable(), contactCategoryColumns(),
        QStringLiteral("Contact Categories"), "BrowseContactCategories");
    window->addRecordCommands(
        {{RecordAction::Add, QStringLiteral("&Insert"), QStringLiteral("Add a contact category")},
         {RecordAction::Change, QStringLiteral("&Edit"),
          QStringLiteral("Rename the highlighted category")},
         {RecordAction::Delete, QStringLiteral("&Delete"),
          QStringLiteral("Delete the highlighted category")}});
    window->addButton(
        window->closeCommand(QStringLiteral("Close"), QStringLiteral("Close this window")));
    const auto form = [](FormRequest request) {
        return recordFormHandler<ContactCategoriesRecord>(
            request == FormRequest::Insert ? FormRead::Blank : FormRead::Highlighted,
            [request](Table<ContactCategoriesRecord>& table, RecordListWindow& list) {
                // No defaults are passed, so a category added here starts blank, unlike one added
                // from the contact form.
                return runTableForm<UpdateContactCategories>(table, list.prompter(), request,
                                                             contactCategoryOptions(nullptr),
                                                             list.prompter(), &list);
            });
    };
    window->setFormHandler(RecordAction::Add, form(FormRequest::Insert));
    window->setFormHandler(RecordAction::Change, form(FormRequest::Change));
    window->useStandardDelete();
    window->setOrder({static_cast<int>(ContactCategoriesKey::KeyContactCategories)});
    window->resize(360, 380);
    return ShowListWindow(window, {context.area, context.changes});
}

// An empty optional means that nothing was chosen, which differs from a chosen category with an
// empty name. The window is a local, so the result is returned as a copy of the name.
std::optional<std::string> SelectContactCategories(OrganizerContext& context,
                                                   const std::string& preset, QWidget* parent) {
    RecordListWindow window(context.store, context.prompter, contactCategoriesTable(),
                            contactCategoryColumns(), QStringLiteral("Contact Categories"),
                            "SelectContactCategories");
    window.setOrder({static_cast<int>(ContactCategoriesKey::KeyContactCategories)});
    addPickButtons(window, {QStringLiteral("Select the highlighted category")});
    window.resize(320, 340);
    // A preset such as "Friends" is passed as the key value to start at. An empty preset passes no
    // key values instead of one blank value.
    const KeyValues at = preset.empty() ? KeyValues{} : KeyValues{preset};
    const auto chosen = pickRecord<ContactCategoriesRecord>(window, parent, at);
    if (!chosen) return std::nullopt;
    return chosen->ContactCategory;
}

// The one shared instance, created at the first call. Callers get a reference they can write
// through, so a change made by one is seen by all the others.
OrganizerReports& organizerReports() {
    static OrganizerReports reports;
    return reports;
}

}  // namespace qv
