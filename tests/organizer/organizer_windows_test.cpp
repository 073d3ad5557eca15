// The organizer's windows on real store files, offscreen: the clipboard saver's list and
// viewer, the To Do list and its form, the contacts with their categories and links; the main
// paths, the messages and the delete and rename rules.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <functional>

#include "core/event_log_sink.h"
#include "messaging/message_rules.h"
#include "modal_driver.h"
#include "organizer/ui/organizer_windows.h"
#include "platform/clipboard/x11_clipboard.h"
#include "platform/process/process_launcher.h"
#include "schedule/ui/schedule_windows.h"
#include "scripted_prompter.h"
#include "store/store_file_notifier.h"
#include "store/table.h"
#include "store/table_catalog.h"
#include "store/ui/form/record_form.h"
#include "store/ui/list/record_list_window.h"
#include "store_sql.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace qv::test {
namespace {

// Tests that drive the organizer's lists and forms by clicking their real buttons, then check the
// result in the list model and by reading the tables back. Records are mostly written straight
// through Table before a window opens. A modal dialog blocks the click that opens it, so its
// handler is set up with whenModal before that click, and nested dialogs need nested handlers.
// Answers to message boxes are scripted the same way, ahead of the action and in the order the
// boxes come, and TearDown fails a test that leaves an answer unused.
struct NoLog final : EventLogSink {
    void LogEvent(std::string_view, std::string_view) override {}
};

// Finds a form field by its name, such as "TDO:Priority", and casts it to the expected kind. The
// result is null when the dialog is no RecordForm or the field is of another kind. Callers use the
// pointer at once, so the name and the type must both match the form.
template <class F>
F* fieldOf(QDialog* dialog, const char* name) {
    auto* form = qobject_cast<RecordForm*>(dialog);
    EXPECT_NE(form, nullptr);
    return form ? dynamic_cast<F*>(form->field(name)) : nullptr;
}

// The caption must match exactly, ampersand and case included: "&Ok", "&OK" and "OK" are three
// different buttons here. A missing button is recorded as a failure without stopping the test.
// Where a test expects a button to be absent it asks the list's own button() instead, which gives
// null without a failure.
QPushButton* buttonOf(QWidget* window, const QString& caption) {
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

// Reads one column as the list shows it, top to bottom, so comparing the result checks the sort
// order and the filter as well as the texts.
std::vector<std::string> column(RecordListWindow* list, int column) {
    std::vector<std::string> out;
    for (int row = 0; row < list->model()->rows(); ++row)
        out.push_back(list->model()->cellText(row, column).toStdString());
    return out;
}

// The order of the members matters, since they are built from top to bottom and destroyed in
// reverse. The context is built from the members above it. The folder comes before the store and
// so outlives it, and the notifier comes last and so goes before the store it was made from.
class OrganizerWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        // As the program gives it: the lists follow every write to the store.
        changes = std::make_unique<StoreFileNotifier>(store);
        // The context gets a plain pointer; the fixture keeps the ownership.
        context.changes = changes.get();
    }
    void TearDown() override {
        // Tests leave their lists open, so they are closed here, and the events still queued run
        // while the store and the context exist.
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        QApplication::processEvents();
        // An answer left over means that a message box the test counted on did not come up.
        EXPECT_TRUE(prompter.allAnswersUsed());
    }
    template <class R>
    void add(const R& record) {
        // Opens a table of its own for one record and goes round the forms, so no form default or
        // range check applies. A failed ASSERT leaves this helper, not the calling test.
        Table<R> table(store);
        ASSERT_EQ(table.open(), StoreCode::Ok);
        ASSERT_EQ(table.add(record), StoreCode::Ok);
    }
    // Reads the whole table in the order of the given key, which is what lets tests index the
    // result. The record type can't be deduced from the key, so callers have to name it. An empty
    // result stands for no records and also for a table that did not open.
    template <class R>
    std::vector<R> all(typename Table<R>::Key key) {
        Table<R> table(store);
        std::vector<R> out;
        if (table.open() != StoreCode::Ok) return out;
        table.set(key);
        while (table.next() == StoreCode::Ok) out.push_back(table.record());
        return out;
    }
    void highlight(RecordListWindow* list, int row) {
        // The row is selected first, so that the commands are then updated for the new row.
        list->view()->selectRow(row);
        list->updateCommands();
    }

    TempFolder folder;
    Store store;
    ScriptedPrompter prompter;
    Settings settings;
    // A fixed time, 14 December 2026 at 9:30, lets date and time stamps be compared exactly. It
    // moves only when a test sets it.
    ManualClock clock{dateFromYmd(2026, 12, 14), timeFromHms(9, 30, 0)};
    X11Clipboard clipboard{4096, 1000, false};
    ProcessLauncher launcher{nullptr};
    NoLog log;
    OrganizerContext context{store, prompter,  settings,
                             clock, clipboard, ProgramParts{launcher, prompter, log}};
    std::unique_ptr<StoreFileNotifier> changes;
};

// --- clipboard saver ---

ClipboardRecord entry(const std::string& text, Time time, bool keep = false) {
    ClipboardRecord r;
    r.ClipContents = text;
    r.ClipDate = dateFromYmd(2026, 12, 14);
    r.ClipTime = time;
    r.ClipKeep = keep ? 1 : 0;
    // The hash key is made from the time, so entries with different times get different keys: time
    // 100 gives "100".
    r.ClipHashKey = std::to_string(time);
    return r;
}

TEST_F(OrganizerWindows, ClipboardListCopiesTogglesAndDeletes) {
    add(entry("plain note   ", 100));
    add(entry("see https://example.org/page", 200));
    add(entry("kept one", 300, true));
    RecordListWindow* list = BrowseClipboard(context);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Browse Clipboard Saver");
    // The list drops the trailing blanks of "plain note   ", and so does the copy below, while the
    // stored record keeps them.
    EXPECT_EQ(column(list, 1),
              (std::vector<std::string>{"plain note", "see https://example.org/page", "kept one"}));
    // Addresses are drawn in blue.
    EXPECT_EQ(list->model()->data(list->model()->index(1, 1), Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::blue));
    // An invalid value means that the model sets no colour for this cell.
    EXPECT_FALSE(list->model()->data(list->model()->index(0, 1), Qt::ForegroundRole).isValid());

    highlight(list, 0);
    buttonOf(list, "&Copy to Clipboard")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "plain note");
    EXPECT_EQ(buttonOf(list, "&Copy to Clipboard")->toolTip(),
              "Copy the highlighted record to the clipboard");

    // Toggle Save marks the first entry: it moves behind the unkept one.
    buttonOf(list, "&Toggle Save")->click();
    // Unkept entries come first, then kept ones, each group by time. With the entry of time 100
    // now kept, the order is 200, 100, 300, so it is found at index 1.
    auto entries = all<ClipboardRecord>(ClipboardKey::KeyClipDate);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].ClipContents, "plain note   ");
    EXPECT_EQ(entries[1].ClipKeep, 1);

    // A kept entry asks first; No keeps it.
    list->refresh();
    // Row 1 is the "plain note" entry just marked, as the list has the same order as the key. The
    // next line makes sure of it before anything is deleted.
    highlight(list, 1);
    ASSERT_EQ(list->highlightedRecord<ClipboardRecord>()->ClipKeep, 1);
    prompter.expect(kButtonNo, "Delete Record");
    buttonOf(list, "&Delete")->click();
    EXPECT_EQ(prompter.boxes().back().text,
              "This clipboard record has a \"Save\" indicator.  Are you sure you want to delete "
              "it?");
    // No is the default, so a kept entry isn't lost by just pressing Enter.
    EXPECT_EQ(prompter.boxes().back().defaultButton, kButtonNo);
    EXPECT_EQ(all<ClipboardRecord>(ClipboardKey::KeyClipDate).size(), 3u);
    prompter.expect(kButtonYes, "Delete Record");
    buttonOf(list, "&Delete")->click();
    EXPECT_EQ(all<ClipboardRecord>(ClipboardKey::KeyClipDate).size(), 2u);
    // An unkept entry goes through the standard delete.
    list->refresh();
    // After the Yes above, the entries of times 200 (unkept) and 300 (kept) are left, so row 0 is
    // the unkept one. Its question has another title and is answered with OK rather than Yes.
    highlight(list, 0);
    prompter.expect(kButtonOk, "Confirm Delete");
    buttonOf(list, "&Delete")->click();
    entries = all<ClipboardRecord>(ClipboardKey::KeyClipDate);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].ClipContents, "kept one");
}

TEST_F(OrganizerWindows, ClipboardViewerShowsAndRefusesChanges) {
    const ClipboardRecord saved = entry("line one\nline two", timeFromHms(14, 5, 0), true);
    // The handler's result is held in a named variable so that it lives through the call that
    // opens the dialog. The other tests do the same.
    const auto answered = test::whenModal([](QDialog* viewer) {
        EXPECT_EQ(viewer->windowTitle(), "Clipboard Record");
        EXPECT_TRUE(viewer->findChild<QCheckBox*>()->isChecked());
        EXPECT_EQ(viewer->findChild<QCheckBox*>()->text(), "Keep this clipboard record");
        buttonOf(viewer, "&Ok")->click();
    });
    // Without a request the record is shown in the viewer. The Insert and Change requests further
    // down get an "Invalid Request" box instead.
    UpdateClipboard(context, saved, std::nullopt, nullptr);
    prompter.expect(kButtonOk, "Invalid Request");
    UpdateClipboard(context, saved, FormRequest::Insert, nullptr);
    EXPECT_EQ(prompter.boxes().back().text,
              "This procedure was called to insert a record, however inserts are not allowed for "
              "this procedure.  Press OK to return to the calling procedure");
    prompter.expect(kButtonOk, "Invalid Request");
    UpdateClipboard(context, saved, FormRequest::Change, nullptr);
}

// --- To Do ---

TEST_F(OrganizerWindows, ToDoAddDefaultsPriorityRangeAndStamps) {
    add(CategoriesRecord{"Home"});  // General comes with the store
    settings.UserID = "alice";
    RecordListWindow* list = ViewToDo(context);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "To Do List");
    std::vector<QString> tabs;
    // These positions are the numbers setCurrentTab takes in a later test: 0 is "Do&ne" and 3 is
    // "Cate&gory".
    for (int i = 0; i < list->tabBar()->count(); ++i) tabs.push_back(list->tabBar()->tabText(i));
    EXPECT_EQ(tabs, (std::vector<QString>{"Do&ne", "P&riority", "To Do", "Cate&gory"}));

    const auto answered = test::whenModal([this](QDialog* form) {
        EXPECT_EQ(form->windowTitle(), "Adding a To Do Item");
        auto* priority = fieldOf<NumberField>(form, "TDO:Priority");
        EXPECT_EQ(priority->edit()->text(), "5");
        auto* category = fieldOf<DropListField>(form, "TDO:Category");
        EXPECT_EQ(category->combo()->currentText(), "General");
        EXPECT_EQ(category->combo()->count(), 2);  // the categories, alphabetical
        EXPECT_EQ(category->combo()->itemText(0), "General");
        fieldOf<TextField>(form, "TDO:ToDo")->edit()->setText("Renew the passport");
        // 0 and 11 lie just outside the range of 1 to 10. The form stays open after each refusal,
        // so the same field can be filled again and the valid 3 can follow.
        for (const char* wrong : {"0", "11"}) {
            priority->edit()->setText(wrong);
            prompter.expect(kButtonOk, "Range Error");
            buttonOf(form, "&Ok")->click();
            EXPECT_EQ(prompter.boxes().back().text,
                      "The value of Priority must be between 1 and 10.");
        }
        priority->edit()->setText("3");
        // Ticking Done fills in the completion time from the clock at once, before the form is
        // saved: 9:30 is shown as "9:30AM".
        fieldOf<FlagField>(form, "TDO:Done")->box()->click();
        EXPECT_EQ(fieldOf<TimeField>(form, "TDO:CompletionTime")->edit()->text(), "9:30AM");
        buttonOf(form, "&Ok")->click();
    });
    buttonOf(list, "&Add")->click();
    auto items = all<TodoRecord>(TodoKey::KeyToDo);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].ToDo, "Renew the passport");
    EXPECT_EQ(items[0].Priority, 3);
    EXPECT_EQ(items[0].Category, "General");
    EXPECT_EQ(items[0].Done, 1);
    EXPECT_EQ(items[0].CompletionDate, dateFromYmd(2026, 12, 14));
    EXPECT_EQ(items[0].NetworkUser, "alice");
    EXPECT_EQ(items[0].LastChangeDate, dateFromYmd(2026, 12, 14));
    EXPECT_EQ(items[0].OriginalID, 0);  // the number of records when it was saved: none yet
    // The list was open all along and shows the new item without a refresh call. Column 2 holds
    // the item's text.
    EXPECT_EQ(column(list, 2), std::vector<std::string>{"Renew the passport"});
}

// A to-do filed under a category the list no longer holds keeps it through the form's OK,
// whether other categories are listed or none at all.
TEST_F(OrganizerWindows, ToDoFormKeepsACategoryTheListLacks) {
    // Both rounds use the same store, so each begins by clearing the to-dos and trimming the
    // categories itself.
    for (const bool othersListed : {true, false}) {
        SCOPED_TRACE(othersListed ? "others listed" : "none listed");
        Table<TodoRecord> todos(store);
        ASSERT_EQ(todos.open(), StoreCode::Ok);
        // The key is set again before each step, so after a removal the search starts over from
        // the first record. The loop ends when no record is left.
        while (todos.set(TodoKey::KeyToDo) == StoreCode::Ok && todos.next() == StoreCode::Ok)
            ASSERT_EQ(todos.remove(), StoreCode::Ok);
        TodoRecord item;
        item.ToDo = "Renew the passport";
        item.Priority = 2;
        item.Category = "Travel";
        ASSERT_EQ(todos.add(item), StoreCode::Ok);
        Table<CategoriesRecord> categories(store);
        ASSERT_EQ(categories.open(), StoreCode::Ok);
        categories.set(CategoriesKey::KeyCategory);
        while (categories.next() == StoreCode::Ok) {
            // With others listed only "Travel" is removed and "General" stays. In the second round
            // all categories go, "General" included.
            if (!othersListed || categories.record().Category == "Travel") {
                ASSERT_EQ(categories.remove(), StoreCode::Ok);
            }
        }

        RecordListWindow* list = ViewToDo(context);
        ASSERT_NE(list, nullptr);
        highlight(list, 0);
        const auto answered = test::whenModal([](QDialog* form) {
            EXPECT_EQ(form->windowTitle(), "Changing a To Do Item");
            // The form has to show the stored category although the list has no such entry.
            // Otherwise the OK below would save another value over "Travel".
            EXPECT_EQ(fieldOf<DropListField>(form, "TDO:Category")->combo()->currentText(),
                      "Travel");
            buttonOf(form, "&Ok")->click();
        });
        buttonOf(list, "&Edit")->click();
        const auto items = all<TodoRecord>(TodoKey::KeyToDo);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].Category, "Travel");
        // Closed so that the next round works on a list opened over its own data.
        list->close();
    }
}

TEST_F(OrganizerWindows, ToDoToggleOrdersAndCategoryPick) {
    add(CategoriesRecord{"Work"});  // General comes with the store
    auto item = [](const char* text, int priority, const char* category) {
        TodoRecord r;
        r.ToDo = text;
        r.Priority = static_cast<std::uint8_t>(priority);
        r.Category = category;
        return r;
    };
    add(item("Water the plants", 2, "general"));
    add(item("Write the report", 1, "Work"));
    add(item("Call the bank", 4, "General"));
    // The schedule's own category picker.
    ScheduleWindows schedules(ScheduleWindowParts{store, prompter, settings, clock, folder.path()});
    // The picker is held by reference and lives only as long as this test's body, so the hook may
    // be called only within it.
    context.selectCategory = [&schedules](QWidget* parent, const std::string&) {
        return schedules.SelectCategories(parent);
    };
    RecordListWindow* list = ViewToDo(context);
    ASSERT_NE(list, nullptr);
    // The first tab puts open items first, by priority: 1, 2, 4. Once "Write the report" is done
    // it drops behind the others despite its priority of 1.
    EXPECT_EQ(column(list, 2),
              (std::vector<std::string>{"Write the report", "Water the plants", "Call the bank"}));
    // Done: the highlighted item goes to the end of the "Done" order, stamped once.
    highlight(list, 0);
    buttonOf(list, "&Toggle Done Status")->click();
    EXPECT_EQ(column(list, 2),
              (std::vector<std::string>{"Water the plants", "Call the bank", "Write the report"}));
    // The clock moves on a day, so a stamp rewritten by the second toggle would read the 15th. The
    // completion date checked below is still the 14th, although the item is open again.
    clock.set(dateFromYmd(2026, 12, 15), timeFromHms(8, 0, 0));
    highlight(list, 2);
    buttonOf(list, "&Toggle Done Status")->click();
    auto items = all<TodoRecord>(TodoKey::KeyToDo);
    // This key orders by text: "Call", "Water", "Write", so the report is at index 2.
    ASSERT_EQ(items[2].ToDo, "Write the report");
    EXPECT_EQ(items[2].Done, 0);
    EXPECT_EQ(items[2].CompletionDate, dateFromYmd(2026, 12, 14));

    list->setCurrentTab(3);
    EXPECT_EQ(list->button("&Toggle")->text(), "&Toggle");
    ASSERT_NE(list->button("&Pick"), nullptr);
    EXPECT_TRUE(list->button("&Pick")->isVisible());
    const auto answered = test::whenModal([](QDialog* picker) {
        auto* rows = picker->findChild<RecordListWindow*>();
        rows->view()->selectRow(0);  // "General"
        buttonOf(picker, "&Select")->click();
    });
    list->button("&Pick")->click();
    // Items filed under "general" show for "General".
    EXPECT_EQ(column(list, 2), (std::vector<std::string>{"Water the plants", "Call the bank"}));
    list->setCurrentTab(0);
    // The pick button belongs to the category tab. On other tabs, such as this one, it exists but
    // is hidden.
    EXPECT_FALSE(list->button("&Pick")->isVisible());

    // The user's name appears in the title only with MultiUser on. The first To Do test sets a
    // UserID alone and still gets the plain "To Do List".
    settings.MultiUser = true;
    settings.UserID = "bob";
    RecordListWindow* second = ViewToDo(context);
    EXPECT_EQ(second->windowTitle(), "To Do List - bob");
}

// A message window's "&Add to To Do List" writes while the list is open: the list shows the
// new item without being touched.
TEST_F(OrganizerWindows, OpenToDoListShowsItemsAddedByAMessageWindow) {
    RecordListWindow* list = ViewToDo(context);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rows(), 0);
    // A table object separate from the list's own, on the same store, as another window would use.
    TodoTable todos(store);
    ASSERT_EQ(todos.open(), StoreCode::Ok);
    MessageSlots message;
    message.title = "Dentist at 3";
    message.text = "Bring the forms";
    ASSERT_EQ(AddMessageToDo(todos, message), StoreCode::Ok);
    // The news comes by way of the store's notifier and not by a call on the list, so the row may
    // take a moment to appear. The test waits up to 20 seconds for it.
    EXPECT_TRUE(waitFor([&] { return list->model()->rows() != 0; }, std::chrono::seconds(20)))
        << "the list did not show the new item";
    // The message's title becomes the text of the item, and the item is filed under "General"
    // although the message names no category.
    EXPECT_EQ(column(list, 2), std::vector<std::string>{"Dentist at 3"});
    EXPECT_EQ(column(list, 3), std::vector<std::string>{"General"});
}

// --- contacts ---

ContactRecord contact(std::int32_t id, const char* last, const char* category = "") {
    ContactRecord c;
    // Records added directly need an id from the test. The contact form gives new contacts their
    // id itself.
    c.ClientID = id;
    c.LastName = last;
    c.FirstName = "Ada";
    c.ContactCategory = category;
    return c;
}

TEST_F(OrganizerWindows, ContactCardAndTypedCategoryAddedOnYes) {
    add(ContactCategoriesRecord{"Friends"});
    ContactRecord ada = contact(1, "Lovelace", "Friends");
    ada.WorkDayPhone = "555 0100";
    add(ada);
    RecordListWindow* list = BrowseContacts(context);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Contacts");
    EXPECT_EQ(list->button("&Select"), nullptr);  // select mode only
    EXPECT_EQ(list->button("Cop&y")->toolTip(), "Copy record");
    highlight(list, 0);
    list->button("&Copy to Clipboard")->click();
    // Empty name and address lines stay as blank lines, and an empty labelled line keeps its label
    // without a trailing blank, so the card has the same number of lines however little is filled
    // in.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Lovelace\nAda\n\n\n\n\nWork Phone: 555 0100\nHome Phone:\nFax:\nOther Phone:\n"
              "Email:\nWeb Site:\nCategory: Friends\n");
    // "Email..." waits for the message form.
    QAction* email = nullptr;
    for (QAction* a : list->contextMenu()->actions())
        if (a->text() == "Email...") email = a;
    ASSERT_NE(email, nullptr);
    EXPECT_FALSE(email->isEnabled());

    const auto answered = test::whenModal([this](QDialog* form) {
        EXPECT_EQ(form->windowTitle(), "Adding a Contact Record");
        fieldOf<TextField>(form, "C_:LastName")->edit()->setText("Hopper");
        auto* category = form->findChild<QComboBox*>();
        // "Colleagues" is typed, not picked, as only "Friends" is stored. OK on the contact form
        // then asks about the unknown category, and Yes opens the category form with the typed
        // name filled in.
        category->setCurrentText("Colleagues");
        prompter.expect(kButtonYes, "Category not found");
        // This handler is set up inside the other because the category form opens while the
        // contact form is still up, during the click on its "&OK".
        const auto answered2 = test::whenModal([](QDialog* categoryForm) {
            EXPECT_EQ(categoryForm->windowTitle(), "Update Contact Category");
            EXPECT_EQ(fieldOf<TextField>(categoryForm, "CC:ContactCategory")->edit()->text(),
                      "Colleagues");
            buttonOf(categoryForm, "OK")->click();
        });
        buttonOf(form, "&OK")->click();
    });
    list->button("&Add")->click();
    EXPECT_EQ(prompter.boxes().back().text, "Add new category?");
    auto contacts = all<ContactRecord>(ContactKey::KeyClientID);
    ASSERT_EQ(contacts.size(), 2u);
    // Id 1 is taken, so the form gives the new contact 2.
    EXPECT_EQ(contacts[1].ClientID, 2);
    EXPECT_EQ(contacts[1].LastName, "Hopper");
    EXPECT_EQ(contacts[1].ContactCategory, "Colleagues");
    auto categories = all<ContactCategoriesRecord>(ContactCategoriesKey::KeyContactCategories);
    ASSERT_EQ(categories.size(), 2u);
    // The key is alphabetical, so the newer "Colleagues" comes before "Friends".
    EXPECT_EQ(categories[0].ContactCategory, "Colleagues");
}

// The right-click menu's "Email..." command.
QAction* emailCommand(RecordListWindow* list) {
    // A disabled command is found too, so callers check isEnabled separately. Null means that the
    // menu has no such command.
    for (QAction* action : list->contextMenu()->actions()) {
        if (action->text() == "Email...") return action;
    }
    return nullptr;
}

TEST_F(OrganizerWindows, EmailOpensTheMessageFormAddressedToTheContact) {
    ContactRecord ada = contact(1, "Lovelace", "Friends");
    ada.Email = "ada@example.org";
    add(ada);
    RecordListWindow* without = BrowseContacts(context);
    highlight(without, 0);
    ASSERT_NE(emailCommand(without), nullptr);
    EXPECT_FALSE(emailCommand(without)->isEnabled());  // no message form to open
    without->close();

    std::vector<MessagesRecord> opened;
    // Stands in for the message form and just collects the defaults it would open with. It is set
    // before the second list is opened, and that list's command is enabled.
    context.emailContact = [&opened](QWidget*, const MessagesRecord& defaults) {
        opened.push_back(defaults);
    };
    RecordListWindow* list = BrowseContacts(context);
    highlight(list, 0);
    ASSERT_TRUE(emailCommand(list)->isEnabled());
    emailCommand(list)->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].EmailTo, "ada@example.org");
    EXPECT_EQ(opened[0].ContactID, 1);
    EXPECT_EQ(opened[0].MailType, "Email");
}

TEST_F(OrganizerWindows, ContactCategoryTabShowsThePickedCategoryInAnyCase) {
    add(ContactCategoriesRecord{"Colleagues"});
    add(ContactCategoriesRecord{"Friends"});
    add(contact(1, "Lovelace", "friends"));
    add(contact(2, "Hopper", "Colleagues"));
    add(contact(3, "Turing", "Friends"));
    RecordListWindow* list = BrowseContacts(context);
    // Tab 6 is the category tab of the contacts.
    list->setCurrentTab(6);
    EXPECT_TRUE(list->button("&Pick")->isVisible());
    const auto answered = test::whenModal([](QDialog* picker) {
        EXPECT_EQ(picker->windowTitle(), "Contact Categories");
        auto* rows = picker->findChild<RecordListWindow*>();
        rows->view()->selectRow(1);  // "Friends"
        buttonOf(picker, "&Select")->click();
    });
    list->button("&Pick")->click();
    // "friends" and "Friends" both match the picked "Friends", in last name order, and Hopper of
    // "Colleagues" is left out.
    EXPECT_EQ(column(list, 0), (std::vector<std::string>{"Lovelace", "Turing"}));
}

// A category in use can be neither deleted nor renamed; a contact's links go with it.
TEST_F(OrganizerWindows, ContactDeleteAndCategoryRulesOnTheStore) {
    add(ContactCategoriesRecord{"Friends"});
    // The lower case "friends" still counts as a use of the category "Friends".
    add(contact(1, "Lovelace", "friends"));
    ScheduleRecord task;
    task.ID = 7;
    task.Description = "Birthday card";
    task.Date = dateFromYmd(2026, 12, 20);
    task.TaskType = "None";
    task.ScheduleType = "Once";
    add(task);
    // The task's id comes first, then the contact's: task 7 is linked to contact 1.
    add(LinkRecord{7, 1});

    RecordListWindow* categories = BrowseContactCategories(context);
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(categories->windowTitle(), "Contact Categories");
    highlight(categories, 0);
    // One click on Delete brings three boxes in this order: the question, the refusal, and a last
    // one where Cancel gives up. The refusal is therefore boxes()[1].
    prompter.expect(kButtonOk, "Confirm Delete");
    prompter.expect(kButtonOk, "Referential Integrity Delete Error");
    prompter.expect(kButtonCancel, "Record Update Error");
    categories->button("&Delete")->click();
    ASSERT_GE(prompter.boxes().size(), 2u);
    EXPECT_EQ(prompter.boxes()[1].text,
              "This record is referenced from the file Contact.  This record cannot be deleted "
              "while these references exist.");
    EXPECT_EQ(all<ContactCategoriesRecord>(ContactCategoriesKey::KeyContactCategories).size(), 1u);

    const auto answered = test::whenModal([this](QDialog* form) {
        fieldOf<TextField>(form, "CC:ContactCategory")->edit()->setText("Pals");
        prompter.expect(kButtonOk, "Referential Integrity Update Error");
        // No gives up the rename, and the stored name checked below is still "Friends".
        prompter.expect(kButtonNo, "Record Update Error");
        buttonOf(form, "OK")->click();
    });
    categories->button("&Edit")->click();
    EXPECT_EQ(
        all<ContactCategoriesRecord>(ContactCategoriesKey::KeyContactCategories)[0].ContactCategory,
        "Friends");

    // The contact form lists the linked task; deleting the contact removes the link.
    RecordListWindow* contacts = BrowseContacts(context);
    highlight(contacts, 0);
    const auto answered2 = test::whenModal([](QDialog* form) {
        auto* tabs = form->findChild<QTabWidget*>();
        EXPECT_EQ(tabs->tabText(2), "Related Tasks");
        auto* links = form->findChild<RecordListWindow*>();
        ASSERT_EQ(links->model()->rows(), 1);
        // The description comes from the schedule record with id 7, which the link points to.
        EXPECT_EQ(links->model()->cellText(0, 2), "Birthday card");
        buttonOf(form, "Cancel")->click();
    });
    contacts->button("&Edit")->click();
    // The contact's links bring no box of their own: the one confirmation covers them too.
    prompter.expect(kButtonOk, "Confirm Delete");
    contacts->button("&Delete")->click();
    EXPECT_TRUE(all<ContactRecord>(ContactKey::KeyClientID).empty());
    EXPECT_TRUE(all<LinkRecord>(LinkKey::KeySchedule).empty());
}

TEST_F(OrganizerWindows, RelatingTheSameTaskTwiceIsRefused) {
    add(contact(1, "Lovelace"));
    ScheduleRecord task;
    task.ID = 7;
    task.Description = "Birthday card";
    task.TaskType = "None";
    task.ScheduleType = "Once";
    add(task);
    add(LinkRecord{7, 1});
    // Picks task 7 without opening a window. With the link of 7 and 1 already stored, relating it
    // to contact 1 again makes the duplicate.
    context.selectSchedule = [](QWidget*) { return std::optional<std::int32_t>(7); };
    RecordListWindow* contacts = BrowseContacts(context);
    highlight(contacts, 0);
    const auto answered = test::whenModal([this](QDialog* form) {
        auto* links = form->findChild<RecordListWindow*>();
        const auto answered2 = test::whenModal([this](QDialog* link) {
            EXPECT_EQ(link->windowTitle(), "Adding a Link Record");
            buttonOf(link, "&Relate Task to Contact")->click();
            EXPECT_TRUE(link->findChild<QLabel*>() != nullptr);
            prompter.expect(kButtonOk, "Duplicate Key Error");
            buttonOf(link, "OK")->click();
            EXPECT_EQ(prompter.boxes().back().text,
                      "Adding this record creates a duplicate entry for the key:Contact and Task");
            // The refused link form stays open, so it has to be cancelled before the contact form
            // can be.
            buttonOf(link, "Cancel")->click();
        });
        links->button("&Insert")->click();
        buttonOf(form, "Cancel")->click();
    });
    contacts->button("&Edit")->click();
    EXPECT_EQ(all<LinkRecord>(LinkKey::KeySchedule).size(), 1u);

    // A link made in a new contact's form goes when the new contact is cancelled.
    const auto answered3 = test::whenModal([](QDialog* form) {
        auto* links = form->findChild<RecordListWindow*>();
        const auto answered4 = test::whenModal([](QDialog* link) {
            buttonOf(link, "&Relate Task to Contact")->click();
            buttonOf(link, "OK")->click();
        });
        links->button("&Insert")->click();
        // The link is listed before the contact itself is saved, so Cancel has something to undo.
        EXPECT_EQ(links->model()->rows(), 1);
        buttonOf(form, "Cancel")->click();
    });
    contacts->button("&Add")->click();
    EXPECT_EQ(all<ContactRecord>(ContactKey::KeyClientID).size(), 1u);
    const auto left = all<LinkRecord>(LinkKey::KeySchedule);
    ASSERT_EQ(left.size(), 1u);
    // Checking the id shows that the link of contact 1 is the one that stayed, which the count
    // alone would not.
    EXPECT_EQ(left[0].ClientID, 1);
}

// The message form's contact pick is the contact list in select mode, run modally.
TEST_F(OrganizerWindows, PickContactIsTheContactListInSelectMode) {
    add(contact(1, "Lovelace"));
    add(contact(2, "Turing"));
    const auto answered = test::whenModal([](QDialog* picker) {
        EXPECT_EQ(picker->windowTitle(), "Contacts");
        auto* rows = picker->findChild<RecordListWindow*>();
        ASSERT_NE(rows, nullptr);
        EXPECT_NE(rows->button("&Add"), nullptr);
        rows->view()->selectRow(1);
        buttonOf(picker, "&Select")->click();
    });
    // The call returns when the picker closes, with the whole highlighted record. Row 1 is Turing,
    // behind Lovelace.
    const std::optional<ContactRecord> chosen = PickContact(context, nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->LastName, "Turing");
    // The contact list of the menu has no "&Select".
    RecordListWindow* list = BrowseContacts(context);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->button("&Select"), nullptr);
}

// Every list of the organizer that cannot open its table says so the same way: the record
// fetch warning naming the table, with the store's error, and no window.
TEST_F(OrganizerWindows, EveryListThatCannotOpenItsTableWarnsWithTheError) {
    struct Case {
        const TableDescriptor& table;
        // Browsing gives a window pointer and picking gives an optional record. Turning both into
        // a bool lets one loop run them all.
        std::function<bool(OrganizerContext&)> opens;  // whether a window came up
    };
    const Case cases[] = {
        {todoTable(), [](OrganizerContext& c) { return ViewToDo(c) != nullptr; }},
        {contactTable(), [](OrganizerContext& c) { return BrowseContacts(c) != nullptr; }},
        {contactTable(), [](OrganizerContext& c) { return PickContact(c, nullptr).has_value(); }},
        {clipboardTable(), [](OrganizerContext& c) { return BrowseClipboard(c) != nullptr; }},
        {contactCategoriesTable(),
         [](OrganizerContext& c) { return BrowseContactCategories(c) != nullptr; }},
        {contactCategoriesTable(),
         [](OrganizerContext& c) { return SelectContactCategories(c, {}, nullptr).has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.name);
        // A fresh folder and store for each case, so a table blocked in one case can't affect the
        // next.
        TempFolder other;
        Store blocked;
        ASSERT_EQ(blocked.open(mainStorePath(other.path()), StoreFileKind::Main), StoreCode::Ok);
        // A view with the table's name takes its place, so opening the table fails although the
        // store itself has opened.
        ASSERT_EQ(execSql(blocked, "CREATE VIEW \"" + c.table.containerName + "\" AS SELECT 1"),
                  StoreCode::Ok);
        // A prompter for each case keeps the box count at exactly one. TearDown looks at the
        // fixture's prompter only, so the answers of this one are checked at the end of the loop.
        ScriptedPrompter boxes;
        OrganizerContext inBlocked{blocked, boxes,     settings,
                                   clock,   clipboard, ProgramParts{launcher, boxes, log}};
        boxes.expect(kButtonOk, "Record Retrieval Error");
        EXPECT_FALSE(c.opens(inBlocked));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        const std::string& text = boxes.boxes()[0].text;
        EXPECT_NE(text.find("from the " + c.table.name + " file"), std::string::npos) << text;
        // "Error: ()" is what the text would hold with an empty error, so this makes sure that the
        // store's own error got through.
        EXPECT_EQ(text.find("Error: ()"), std::string::npos) << text;
        EXPECT_TRUE(boxes.allAnswersUsed());
    }
}

}  // namespace
}  // namespace qv::test
