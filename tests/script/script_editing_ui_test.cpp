// BrowseScript and UpdateScripting on a real store, driven through their buttons: every action's
// page, fields, help and stored values; the moves, copy, delete with renumbering, clear, import
// and export with the progress window and its Cancel.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>

#include "../store/other_station.h"
#include "modal_driver.h"
#include "platform/qt/progress_window.h"
#include "recording_desktop.h"
#include "script/script_list.h"
#include "script/ui/browse_script.h"
#include "script/ui/update_scripting.h"
#include "scripted_prompter.h"
#include "store/ui/list/record_list_model.h"
#include "store_sql.h"
#include "temp_folder.h"

namespace qv {
namespace {

using F = ItemField;

// The test fails at once when another window comes in place of the one answered.
test::ModalAnswer onModal(const QString& title, std::function<void(QWidget*)> action) {
    // The caller keeps the returned answer in a local for as long as the window may come up; the
    // tests set it up before the click that opens the window.
    return test::whenModalTitled(title, std::move(action));
}

// The ASSERT leaves just this helper, not the calling test, so a missing widget is reported and
// the caller goes on.
void setField(UpdateScripting& form, F field, const QString& text) {
    QWidget* widget = form.fieldWidget(field);
    ASSERT_NE(widget, nullptr);
    if (auto* entry = qobject_cast<QLineEdit*>(widget)) {
        entry->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // An editable box takes any text. A fixed list is set by index, and a text it doesn't hold
        // gives -1, which leaves nothing chosen.
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text));
    }
}

class ScriptEditingUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        // The task is not added to the store; the script items refer to it by this number alone.
        task.ID = 12;
        task.Category = "Backups";
        task.Description = "Nightly copy";
        // The open windows that the title lists offer.
        desktop.windows = {{1, "Untitled - Editor"}, {2, "Terminal"}};
        services.desktop = &desktop;
        services.userId = "tester";
        // Replaces the file dialog: it records what was asked for and hands out the queued paths
        // in order. With none queued it returns an empty string, as a dialog without a choice.
        services.chooseFile = [this](QWidget*, const FileDialogRequest& request) {
            dialogs.push_back(request);
            if (files.empty()) return QString();
            const QString path = files.front();
            files.pop_front();
            return path;
        };
    }
    // Adds through the numbered list, so the items get the numbers 1, 2, 3 in the order given.
    // Keystrokes serves as a label by which the tests follow an item through moves and deletes.
    void addItems(std::initializer_list<const char*> keys) {
        ScriptItemList list(store, prompter, task.ID);
        for (const char* k : keys) {
            ScriptingRecord item = newScriptItemDefaults(task.ID);
            item.Keystrokes = k;
            ASSERT_EQ(list.addNumbered(item), StoreCode::Ok);
        }
    }
    // Reads through a list object of its own, so the result is what the store holds and not what
    // the window under test shows.
    std::vector<ScriptingRecord> stored() {
        ScriptItemList list(store, prompter, task.ID);
        return list.items();
    }
    std::vector<std::string> order() {
        std::vector<std::string> out;
        // Joins number and label: the second item with Keystrokes "b" becomes "2:b". One
        // comparison thus covers both the order and the numbering.
        for (const ScriptingRecord& item : stored())
            out.push_back(std::to_string(item.Sequence) + ":" + item.Keystrokes);
        return out;
    }
    // A column of the list's page.
    static QStringList column(BrowseScript& browse, int column) {
        // Takes the rows from the model of the window, the counterpart to stored(); tests compare
        // both to see that the display follows the store.
        QStringList out;
        for (int i = 0; i < browse.model()->rows(); ++i) out << browse.model()->cellText(i, column);
        return out;
    }
    QString tempFile(const char* name) {
        return QString::fromStdString(folder.path()) + "/" + name;
    }

    // Declared first and so destroyed last: the store closes its file before the folder goes away.
    test::TempFolder folder;
    Store store;
    test::ScriptedPrompter prompter;
    // A fixed date and time, so the change date of a stored item can be compared exactly.
    ManualClock clock{dateFromYmd(2026, 12, 14), timeFromHms(9, 30)};
    test::RecordingDesktop desktop;
    // Refers to the three members above and must stay below them, because members are initialised
    // in the order of their declaration.
    ScriptWindowServices services{store, prompter, clock};
    ScheduleRecord task;
    // Answers for the file dialog, used from the front; a test queues one before each click that
    // opens a dialog.
    std::deque<QString> files;
    // The requests in the order they came, from which tests check title, start folder and whether
    // a file is to be saved.
    std::vector<FileDialogRequest> dialogs;
};

using Order = std::vector<std::string>;

TEST_F(ScriptEditingUiTest, TheListShowsTheTaskItsColumnsButtonsAndMenu) {
    addItems({"abc[Enter]"});
    BrowseScript browse(task, services);
    EXPECT_EQ(browse.windowTitle(), "Scripting");
    // Checked by parts, so the wording around category and description is left open.
    EXPECT_TRUE(browse.taskLabel()->text().contains("Backups"));
    EXPECT_TRUE(browse.taskLabel()->text().contains("Nightly copy"));
    EXPECT_EQ(browse.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Action");
    EXPECT_EQ(browse.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Details");
    EXPECT_EQ(column(browse, 0), QStringList{"Send Keystrokes"});
    EXPECT_EQ(column(browse, 1), QStringList{"abc[Enter]"});
    // The buttons are looked up by their full text, the shortcut's ampersand included.
    const std::pair<const char*, const char*> tips[] = {
        {"&Add", "Add a script item"},
        {"Cop&y", "Copy the highlighted script item"},
        {"&Edit", "Edit the highlighted script item"},
        {"&Delete", "Delete the highlighted script item"},
        {"&Import", "Import script items from a text file"},
        {"E&xport",
         "Export script items from a text file - backup and transfer scripts, or use "
         "your own editor"},
        {"Clear", "Clear all script items"},
        {"&Print", "Print all script items for the current task"}};
    for (const auto& [text, tip] : tips) {
        ASSERT_NE(browse.button(text), nullptr) << text;
        EXPECT_EQ(browse.button(text)->toolTip(), tip);
    }
    for (const char* tip : {"Move record up one", "Move record to the top", "Move record down one",
                            "Move record to the bottom"})
        EXPECT_NE(browse.arrow(tip), nullptr) << tip;
    // The order counts here: the menu puts Copy last, and the comparison covers the whole list.
    QStringList menu;
    for (QAction* action : browse.contextMenu()->actions()) menu << action->text();
    EXPECT_EQ(menu, (QStringList{"&Add", "&Edit", "&Delete", "Cop&y"}));
}

TEST_F(ScriptEditingUiTest, EditCopyAndDeleteAreDisabledWhileTheListIsEmpty) {
    // No items were added, so there is no highlighted row for these commands to act on.
    BrowseScript browse(task, services);
    for (const char* text : {"Cop&y", "&Edit", "&Delete"})
        EXPECT_FALSE(browse.button(text)->isEnabled()) << text;
    // Add needs no highlighted item and is the way out of the empty state.
    EXPECT_TRUE(browse.button("&Add")->isEnabled());
    // The right-click menu holds the same commands as the buttons.
    for (QAction* action : browse.contextMenu()->actions())
        EXPECT_EQ(action->isEnabled(), action->text() == "&Add") << action->text().toStdString();
    for (const char* tip : {"Move record up one", "Move record to the bottom"})
        EXPECT_FALSE(browse.arrow(tip)->isEnabled()) << tip;
}

TEST_F(ScriptEditingUiTest, EveryActionShowsItsPageFieldsAndHelp) {
    // The second argument says that the item is being added, which gives the title checked below.
    // The form is not shown in this test, so visibility is asked relative to the form.
    UpdateScripting form(newScriptItemDefaults(task.ID), true, services);
    EXPECT_EQ(form.windowTitle(), "Adding Scripting");
    // The page of a new item before any action has been clicked.
    EXPECT_EQ(form.currentPage(), "Keys");
    QStringList tabs;
    for (int i = 0; i < form.actionTabs()->count(); ++i) tabs << form.actionTabs()->tabText(i);
    EXPECT_EQ(tabs,
              (QStringList{"Basic Actions", "Conditions", "Program Control", "Miscellaneous"}));
    // A page without a help text leaves the previous help standing, so the last text seen is
    // carried along from page to page.
    QString lastHelp;
    for (const ScriptActionPage& page : scriptActionPages()) {
        QAbstractButton* radio = form.actionRadio(page.action);
        ASSERT_NE(radio, nullptr) << page.action;
        radio->click();
        EXPECT_EQ(form.currentPage().toStdString(), page.page);
        // Passes the length, because a string_view need not end in a zero.
        if (!page.help.empty()) lastHelp = QString::fromUtf8(page.help.data(), page.help.size());
        EXPECT_EQ(form.helpText(), lastHelp) << page.action;
        // The page shows each row of its table: the label, the box of a radio pair, the
        // buttons.
        const auto* shown = form.findChild<QGroupBox*>(form.currentPage());
        // The page's group box carries the page name as its object name. Without it the label
        // search below would have nothing to look in.
        ASSERT_NE(shown, nullptr) << page.action;
        const auto qs = [](std::string_view text) {
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        };
        for (const PageRow& row : page.rows) {
            // Independent of the label: a row may have a button, a label or both.
            if (!row.buttonText.empty()) {
                EXPECT_NE(form.pageButton(qs(row.buttonText)), nullptr) << row.buttonText;
            }
            // A row without a label has nothing to find among the labels and boxes.
            if (row.label.empty()) continue;
            // The text may appear in one of two places: as a plain label, or as the title of the
            // box around a radio pair.
            bool labelled = false;
            for (const QLabel* label : shown->findChildren<QLabel*>())
                labelled = labelled || label->text() == qs(row.label);
            for (const QGroupBox* box : shown->findChildren<QGroupBox*>())
                labelled = labelled || box->title() == qs(row.label);
            EXPECT_TRUE(labelled) << page.action << ": " << row.label;
        }
        // Only the action's own fields are on show.
        for (const ScriptActionPage& other : scriptActionPages())
            for (const F field : other.fields())
                EXPECT_EQ(form.fieldWidget(field)->isVisibleTo(&form), &other == &page)
                    << page.action << " " << other.action;
    }
}

// A text entry takes no more characters than the item field it ends in holds.
TEST_F(ScriptEditingUiTest, TextEntriesHoldAsManyCharactersAsTheirItemFields) {
    UpdateScripting form(newScriptItemDefaults(task.ID), true, services);
    // The width follows the stored field, not the entry's purpose: Message and MessageTitle end in
    // the DDE name and topic, so they hold 80 characters like DdeCommand, whereas keystrokes,
    // command and path hold 255.
    const std::pair<F, int> widths[] = {{F::Keystrokes, 255},     {F::Message, 80},
                                        {F::MessageTitle, 80},    {F::DdeCommand, 80},
                                        {F::ProgramCommand, 255}, {F::SetValueName, 255}};
    for (const auto& [field, width] : widths) {
        // Gives null when the widget isn't a line edit, and the check below then stops the test
        // before maxLength is read.
        auto* entry = qobject_cast<QLineEdit*>(form.fieldWidget(field));
        ASSERT_NE(entry, nullptr) << static_cast<int>(field);
        EXPECT_EQ(entry->maxLength(), width) << static_cast<int>(field);
    }
}

// One action added through the form, with the field that is typed into and the item member where
// the text must arrive.
struct StoredCase {
    const char* action;
    // Not used when typed is null; those cases name an arbitrary field.
    F field;
    // Null for an action where the test enters nothing.
    const char* typed;
    std::string ScriptingRecord::*member;  // null: checked by the caller
    const char* stored;
};

TEST_F(ScriptEditingUiTest, EveryActionStoresItsFieldsThroughAddAndOk) {
    // The position in this list is the position in the script. The checks by index further down (2
    // for Wait, 3 for the message, 4 and 5 for the two conditions) depend on it.
    const StoredCase cases[] = {
        {"Send Keystrokes", F::Keystrokes, "hello[Enter]", &ScriptingRecord::Keystrokes,
         "hello[Enter]"},
        {"Set Focus", F::FocusWindow, "Untitled - *", &ScriptingRecord::FocusOnWindow,
         "Untitled - *"},
        {"Wait", F::WaitWindow, "~Terminal", &ScriptingRecord::WaitForWindow, "~Terminal"},
        {"Display Message", F::Message, "Backup done", &ScriptingRecord::DDEApplicationName,
         "Backup done"},
        {"If Window...", F::WindowToCheck, "Terminal", &ScriptingRecord::WindowTitleToCheckFor,
         "Terminal"},
        {"If Time Elapsed...", F::TimeSeconds, "30", nullptr, "30"},
        {"If Value...", F::Comparison, "<>", &ScriptingRecord::WindowTitleToCheckFor, "<>"},
        {"...End If", F::Keystrokes, nullptr, nullptr, ""},
        {"Start Program", F::ProgramCommand, "/usr/bin/gedit notes.txt", &ScriptingRecord::Command,
         "/usr/bin/gedit notes.txt"},
        {"Close Program", F::Executable, "gedit", &ScriptingRecord::Command, "gedit"},
        {"Start Script", F::ScriptType, "Append", &ScriptingRecord::Path, "Append"},
        {"DDE", F::DdeCommand, "org.example.Editor.Open x", &ScriptingRecord::DDECommand,
         "org.example.Editor.Open x"},
        {"File Actions", F::FileAction, "Get File Size", &ScriptingRecord::DDEType,
         "Get File Size"},
        {"Send Email", F::Keystrokes, nullptr, nullptr, ""},
        {"Set Value", F::SetValueName, "SAVESIZE", &ScriptingRecord::Path, "SAVESIZE"},
        {"Exit Script", F::Keystrokes, nullptr, nullptr, ""},
    };
    // One window takes all the additions, so each new item has to go behind those already there.
    BrowseScript browse(task, services);
    for (const StoredCase& c : cases) {
        // Made anew in each pass, so that it answers just the one form opened by the click below.
        const auto adding = onModal("Adding Scripting", [&c](QWidget* window) {
            auto* form = qobject_cast<UpdateScripting*>(window);
            // Comes before the typing, since the form stores the entries of the page on show.
            form->actionRadio(c.action)->click();
            if (c.typed) setField(*form, c.field, c.typed);
            // Wait and Display Message have a second entry, which the case table has no column
            // for.
            if (std::string_view(c.action) == "Wait") setField(*form, F::SecondsToWait, "5");
            if (std::string_view(c.action) == "Display Message")
                setField(*form, F::MessageTitle, "Nightly");
            form->ok();
        });
        // The form is modal: when the click returns, the item has been stored.
        browse.button("&Add")->click();
    }
    const std::vector<ScriptingRecord> items = stored();
    // Stops here on a missing or extra item, as the loop pairs items and cases by index.
    ASSERT_EQ(items.size(), std::size(cases));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const StoredCase& c = cases[i];
        // The first item has number 1, so index 0 goes with sequence 1.
        EXPECT_EQ(items[i].Sequence, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(items[i].Action, c.action);
        // User and date come from the services, not from anything typed in the form.
        EXPECT_EQ(items[i].NetworkUser, "tester");
        EXPECT_EQ(items[i].LastChangeDate, clock.today());
        // Cases without a member are checked one by one after the loop, or have nothing to store.
        if (c.member) {
            EXPECT_EQ(items[i].*c.member, c.stored) << c.action;
        }
    }
    EXPECT_EQ(items[2].SecondsToWait, 5);
    // The form stores the choice of an untouched radio pair as well.
    EXPECT_EQ(items[2].DDEApplicationName, "And");
    EXPECT_EQ(items[3].DDEApplicationTopic, "Nightly");
    EXPECT_EQ(items[5].TimeElapsed, 30);
    EXPECT_EQ(items[5].IfTimeElapsed, "Greater Than");  // the condition left untouched
    EXPECT_EQ(items[4].WindowExistance, "Window Exists");
    // Joins three stored values: SecondsToWait 5, the connecting word "And" and the window
    // "~Terminal".
    EXPECT_EQ(column(browse, 1)[2], "5 seconds And ~Terminal");
    EXPECT_TRUE(prompter.boxes().empty());
}

TEST_F(ScriptEditingUiTest, SelectMessageTakesTheMessagePickedFromTheMessageList) {
    // A real message with the number that the picker returns, so the form finds a record behind
    // it.
    Table<MessagesRecord> messages(store);
    ASSERT_EQ(messages.open(), StoreCode::Ok);
    MessagesRecord m;
    m.EmailID = 7;
    m.EmailTo = "ops@example.org";
    m.Subject = "Nightly backup";
    ASSERT_EQ(messages.add(m), StoreCode::Ok);
    int picks = 0;
    // Stands in for the message list and counts its calls, so that the test sees the list opened
    // once and not just the number stored.
    services.pickMessage = [&picks](QWidget*) -> std::optional<std::int32_t> {
        ++picks;
        return 7;
    };
    BrowseScript browse(task, services);
    const auto adding = onModal("Adding Scripting", [](QWidget* window) {
        auto* form = qobject_cast<UpdateScripting*>(window);
        form->actionRadio("Send Email")->click();
        // For this field the widget is itself a button; its click asks the picker above.
        qobject_cast<QPushButton*>(form->fieldWidget(F::EmailMessage))->click();
        form->ok();
    });
    browse.button("&Add")->click();
    EXPECT_EQ(picks, 1);
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].EmailID, 7);
}

TEST_F(ScriptEditingUiTest, CancelledAddLeavesNothingAndChangesAreStoredByEdit) {
    addItems({"a"});
    BrowseScript browse(task, services);
    const auto cancelling =
        onModal("Adding Scripting", [](QWidget* form) { qobject_cast<QDialog*>(form)->reject(); });
    browse.button("&Add")->click();
    // The number and the label of the existing item are unchanged, so the cancelled addition has
    // left no gap behind.
    EXPECT_EQ(order(), (Order{"1:a"}));

    const auto changing = onModal("Changing Scripting", [](QWidget* window) {
        auto* form = qobject_cast<UpdateScripting*>(window);
        // The form opens on the page of the stored action, which is the default one for this item.
        EXPECT_EQ(form->currentPage(), "Keys");
        form->actionRadio("If Time Elapsed...")->click();
        // Choosing the first condition stores its text, cut to the field.
        qobject_cast<QRadioButton*>(form->fieldWidget(F::TimeCondition))->click();
        form->ok();
    });
    browse.button("&Edit")->click();
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].Action, "If Time Elapsed...");
    // The first 20 characters of the button's text. An untouched condition is stored as "Greater
    // Than" instead, so the two ways leave different texts for the same choice.
    EXPECT_EQ(stored()[0].IfTimeElapsed, "Time Elapsed is Grea");
}

TEST_F(ScriptEditingUiTest, ACancelledAddThatCannotBeRemovedIsReported) {
    addItems({"a"});
    // The trigger makes the store refuse each delete from the Script table, while adding still
    // works.
    ASSERT_EQ(execSql(store,
                      "CREATE TRIGGER t BEFORE DELETE ON \"Script\" BEGIN "
                      "SELECT RAISE(ABORT, 'disk full'); END"),
              StoreCode::Ok);
    BrowseScript browse(task, services);
    const auto adding =
        onModal("Adding Scripting", [](QWidget* form) { qobject_cast<QDialog*>(form)->reject(); });
    // Announced before the click, because the box comes up while the click is still being handled.
    prompter.expect(kButtonOk, "Delete Operation Error");
    browse.button("&Add")->click();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    // The trigger's own message followed by 1811, the extended SQLite code for a constraint raised
    // by a trigger.
    EXPECT_EQ(prompter.boxes()[0].text,
              "An error (disk full (1811)) was experienced when attempting to delete a record "
              "from the file Scripting.");
    // The original and the addition that could not be taken back. An added item is in the store
    // while its form is open, and Cancel has to delete it again.
    EXPECT_EQ(stored().size(), 2u);
}

TEST_F(ScriptEditingUiTest, AnItemChangedByAnotherStationWhileEditedIsShownNotOverwritten) {
    addItems({"a"});
    BrowseScript browse(task, services);
    const auto changing = onModal("Changing Scripting", [this](QWidget* window) {
        auto* form = qobject_cast<UpdateScripting*>(window);
        // Runs while the form is open, so the version the form has read is out of date by the time
        // OK is pressed.
        ASSERT_EQ(test::runOtherStation([this] {
                      Store other;
                      // Each step returns a number of its own, so a failure tells whether opening,
                      // reading or writing went wrong; 0 means that the change is stored.
                      if (other.open(store.path(), StoreFileKind::Main) != StoreCode::Ok) return 1;
                      Table<ScriptingRecord> t(other);
                      if (t.open() != StoreCode::Ok ||
                          t.get(ScriptingKey::KeyID, {std::int64_t{12}, std::int64_t{1}}) !=
                              StoreCode::Ok)
                          return 2;
                      t.record().Keystrokes = "elsewhere";
                      return t.put() == StoreCode::Ok ? 0 : 3;
                  }),
                  0);
        // This text is to be refused: it is based on the version from before the other station's
        // change.
        setField(*form, F::Keystrokes, "mine");
        prompter.expect(kButtonOk, "Update Operation Error");
        form->ok();
        ASSERT_EQ(prompter.boxes().size(), 1u);
        EXPECT_EQ(prompter.boxes().back().text, "This record was changed by another station.");
        // The form stays open on the other station's version; saved again, it goes through.
        EXPECT_TRUE(form->isVisible());
        // The refused save has loaded the current record into the entry; the typed "mine" is gone
        // and must be entered again.
        EXPECT_EQ(qobject_cast<QLineEdit*>(form->fieldWidget(F::Keystrokes))->text(), "elsewhere");
        EXPECT_EQ(stored()[0].Keystrokes, "elsewhere");
        // The form now works from the version that is in the store, so the same OK succeeds.
        setField(*form, F::Keystrokes, "mine after all");
        form->ok();
    });
    browse.button("&Edit")->click();
    // Shows that the box really came up; a box that stayed away would leave its answer unused.
    EXPECT_TRUE(prompter.allAnswersUsed());
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].Keystrokes, "mine after all");
}

TEST_F(ScriptEditingUiTest, ExitScriptShowsOtherAndIsStoredAsExitScript) {
    ScriptingRecord item = newScriptItemDefaults(task.ID);
    item.Action = "Exit Script";
    // With false the item is changed, not added, so the form has to find the page from the stored
    // action.
    UpdateScripting form(item, false, services);
    EXPECT_EQ(form.currentPage(), "Other");
    EXPECT_TRUE(form.actionRadio("Exit Script")->isChecked());
    form.ok();
    EXPECT_EQ(form.item().Action, "Exit Script");
}

TEST_F(ScriptEditingUiTest, ATaskWithoutIdentityCannotGetItems) {
    // Zero means that the task has no number yet, and an item could not be tied to it. No answer
    // for a form is set up, since the box comes in its place.
    task.ID = 0;
    BrowseScript browse(task, services);
    prompter.expect(kButtonOk, "Internal Error");
    browse.button("&Add")->click();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "Unable to attach script to scheduled item.");
}

TEST_F(ScriptEditingUiTest, SecondsOutOfRangeAreRefusedWithTheRangeBox) {
    UpdateScripting form(newScriptItemDefaults(task.ID), true, services);
    form.actionRadio("Wait")->click();
    setField(form, F::SecondsToWait, "1000000");
    prompter.expect(kButtonOk, "Range Error");
    form.ok();
    // The form must not end as accepted when a value is refused; ok() is called directly, without
    // a modal loop around it.
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(prompter.boxes().size(), 1u);
}

// SCR:Command has an entry on five pages: each shows the item's command, and OK takes the
// entry of the page on show, whatever the others hold.
TEST_F(ScriptEditingUiTest, AFieldOnSeveralPagesIsTakenFromThePageOnShow) {
    UpdateScripting form(newScriptItemDefaults(task.ID), true, services);
    form.actionRadio("Start Program")->click();
    setField(form, F::ProgramCommand, "/usr/bin/gedit");
    // Changing the page carries the typed command along: the entry of the new page shows what was
    // entered on the one before.
    form.actionRadio("Close Program")->click();
    EXPECT_EQ(qobject_cast<QLineEdit*>(form.fieldWidget(F::Executable))->text(), "/usr/bin/gedit");
    setField(form, F::Executable, "gedit");
    // Writes into entries of pages that are not on show. They belong to the same stored field, so
    // taking the wrong one would put "hidden" or "hidden too" into the item.
    setField(form, F::ProgramCommand, "hidden");
    setField(form, F::SetValueValue, "hidden too");
    form.ok();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.item().Command, "gedit");
}

TEST_F(ScriptEditingUiTest, BrowsingForAProgramFillsTheBlankStartInFolder) {
    UpdateScripting form(newScriptItemDefaults(task.ID), true, services);
    form.actionRadio("Start Program")->click();
    files.push_back("/opt/tools/bin/backup-tool");
    form.pageButton("&Browse")->click();
    // Needed before dialogs[0] is read; without a recorded request the subscript would be out of
    // range.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "Select a Program");
    EXPECT_EQ(qobject_cast<QLineEdit*>(form.fieldWidget(F::ProgramCommand))->text(),
              "/opt/tools/bin/backup-tool");
    // The start folder is the path without the file name: /opt/tools/bin/backup-tool gives
    // /opt/tools/bin.
    EXPECT_EQ(qobject_cast<QLineEdit*>(form.fieldWidget(F::StartIn))->text(), "/opt/tools/bin");
    // A folder already given stays, and the dialog starts there.
    files.push_back("/usr/bin/other");
    form.pageButton("&Browse")->click();
    EXPECT_EQ(dialogs[1].folder, "/opt/tools/bin");
    // The second program lies in /usr/bin, so a form that always refilled the entry would show
    // that folder here.
    EXPECT_EQ(qobject_cast<QLineEdit*>(form.fieldWidget(F::StartIn))->text(), "/opt/tools/bin");

    form.actionRadio("File Actions")->click();
    files.push_back("/tmp/report.txt");
    form.pageButton("Select a file")->click();
    EXPECT_EQ(dialogs[2].title, "Choose a File");
    // The file button on this page fills the first parameter with the whole path.
    EXPECT_EQ(qobject_cast<QLineEdit*>(form.fieldWidget(F::FileParameter1))->text(),
              "/tmp/report.txt");
}

TEST_F(ScriptEditingUiTest, TitleListsOfferTheOpenWindowsAndTheButtonsOpenTheirDialogs) {
    UpdateScripting form(newScriptItemDefaults(task.ID), true, services);
    form.actionRadio("Set Focus")->click();
    // A null result would mean that the entry is no longer a list of window titles.
    auto* titles = qobject_cast<WindowTitleCombo*>(form.fieldWidget(F::FocusWindow));
    ASSERT_NE(titles, nullptr);
    // Called directly in place of opening the drop-down list.
    titles->refill();
    ASSERT_EQ(titles->count(), 2);
    EXPECT_EQ(titles->itemText(0), "Untitled - Editor");
    desktop.windows.push_back({3, "Report"});
    titles->refill();
    // Three and not five: refilling replaces the old titles instead of adding to them.
    EXPECT_EQ(titles->count(), 3);

    const auto advanced = onModal("Advanced Settings", [](QWidget* dialog) {
        dialog->findChild<QLineEdit*>()->setText("Save");
        qobject_cast<QDialog*>(dialog)->accept();
    });
    form.pageButton("Advanced")->click();
    // The dialog's text is in the item as soon as the dialog is accepted, without OK on the form.
    EXPECT_EQ(form.item().WaitForWindow, "Save");

    form.actionRadio("Start Program")->click();
    // Set inside the answer and checked after it, because a dialog that doesn't open would
    // otherwise pass unnoticed.
    bool optionsShown = false;
    {
        // Found by its type and not by a title. The block limits the answer to this one click, so
        // it can't take the key list opened later.
        const auto options = test::whenModal<QDialog>([&](QDialog* modal) {
            // Names the class as a string, so the test needs no header for it.
            optionsShown = modal->inherits("qv::ScriptingStartProgramAdvanced");
            modal->reject();
        });
        form.pageButton("&Advanced")->click();
    }
    EXPECT_TRUE(optionsShown);

    QFile keys(tempFile("KEYCODES.TXT"));
    ASSERT_TRUE(keys.open(QIODevice::WriteOnly));
    keys.write("ALTB\nCTRLC\n");
    // Written out and closed before the viewer reads the file.
    keys.close();
    services.keysPath = keys.fileName();
    form.actionRadio("Send Keystrokes")->click();
    const auto abbreviations = onModal("List of Key Abbreviations", [](QWidget* viewer) {
        qobject_cast<QDialog*>(viewer)->accept();
    });
    form.pageButton("View List of Abbreviations")->click();
}

TEST_F(ScriptEditingUiTest, TheArrowsMoveTheHighlightedItem) {
    addItems({"a", "b", "c", "d"});
    BrowseScript browse(task, services);
    // Sequence numbers start at 1, so 4 is the last item, "d".
    browse.highlight(4);
    browse.arrow("Move record to the top")->click();
    // The item moved to the top gets number 1, and the three it passed each move down by one.
    EXPECT_EQ(order(), (Order{"1:d", "2:a", "3:b", "4:c"}));
    // The highlight follows the item and not the row, which is why the next click acts on "d"
    // again.
    EXPECT_EQ(browse.highlightedSequence(), 1);
    browse.arrow("Move record up one")->click();  // already at the top
    EXPECT_EQ(order(), (Order{"1:d", "2:a", "3:b", "4:c"}));
    browse.arrow("Move record to the bottom")->click();
    EXPECT_EQ(order(), (Order{"1:a", "2:b", "3:c", "4:d"}));
    EXPECT_EQ(browse.highlightedSequence(), 4);
    browse.arrow("Move record down one")->click();  // already at the bottom
    EXPECT_EQ(order(), (Order{"1:a", "2:b", "3:c", "4:d"}));
    // Changes places with its neighbour: "d" goes from 4 to 3 and "c" from 3 to 4.
    browse.arrow("Move record up one")->click();
    EXPECT_EQ(order(), (Order{"1:a", "2:b", "3:d", "4:c"}));
    browse.highlight(1);
    browse.arrow("Move record down one")->click();
    EXPECT_EQ(order(), (Order{"1:b", "2:a", "3:d", "4:c"}));
    // The rows on show must be in the same order as the store after the last move.
    EXPECT_EQ(column(browse, 1), (QStringList{"b", "a", "d", "c"}));
    EXPECT_TRUE(prompter.boxes().empty());
}

TEST_F(ScriptEditingUiTest, ACopySavedLandsBehindItsOriginal) {
    addItems({"a", "b", "c"});
    BrowseScript browse(task, services);
    browse.highlight(1);
    const auto adding = onModal("Adding Scripting", [](QWidget* window) {
        auto* form = qobject_cast<UpdateScripting*>(window);
        // Changes the label, so that the copy and its original can be told apart in the order
        // below.
        setField(*form, F::Keystrokes, "a2");
        form->ok();
    });
    browse.button("Cop&y")->click();
    // The copy takes number 2, right behind the original, and "b" and "c" move on to 3 and 4.
    EXPECT_EQ(order(), (Order{"1:a", "2:a2", "3:b", "4:c"}));
    // The saved copy is highlighted, so the copy made next starts from "a2".
    EXPECT_EQ(browse.highlightedSequence(), 2);
    // A copy cancelled in its form is removed again.
    const auto cancelling =
        onModal("Adding Scripting", [](QWidget* form) { qobject_cast<QDialog*>(form)->reject(); });
    browse.button("Cop&y")->click();
    // The numbers are as before: the items behind have closed up again over the removed copy.
    EXPECT_EQ(order(), (Order{"1:a", "2:a2", "3:b", "4:c"}));
}

TEST_F(ScriptEditingUiTest, DeleteRenumbersTheItemsBehind) {
    addItems({"a", "b", "c", "d"});
    BrowseScript browse(task, services);
    browse.highlight(2);
    // Cancel comes first, to show that a refused question leaves items and numbers alone.
    prompter.expect(kButtonCancel, "Confirm Delete");
    browse.button("&Delete")->click();
    EXPECT_EQ(order(), (Order{"1:a", "2:b", "3:c", "4:d"}));
    prompter.expect(kButtonOk, "Confirm Delete");
    browse.button("&Delete")->click();
    // With "b" gone, "c" goes from 3 to 2 and "d" from 4 to 3, so the numbers stay without a gap.
    EXPECT_EQ(order(), (Order{"1:a", "2:c", "3:d"}));
    EXPECT_EQ(column(browse, 1), (QStringList{"a", "c", "d"}));
    // The first item, at the top of the page.
    browse.highlight(1);
    prompter.expect(kButtonOk, "Confirm Delete");
    browse.button("&Delete")->click();
    EXPECT_EQ(order(), (Order{"1:c", "2:d"}));
    EXPECT_EQ(column(browse, 1), (QStringList{"c", "d"}));
    // The highlight stays at the place of the deleted item, which "c" has taken.
    EXPECT_EQ(browse.highlightedSequence(), 1);
}

TEST_F(ScriptEditingUiTest, ClearAsksAndDeletesOnlyOnYes) {
    addItems({"a", "b"});
    BrowseScript browse(task, services);
    // The answer No must leave both items in the store.
    prompter.expect(kButtonNo, "Clear All");
    browse.button("Clear")->click();
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(prompter.boxes()[0].text, "Delete all script items for the current task?");
    // The default is No, so pressing Enter without reading doesn't delete the script.
    EXPECT_EQ(prompter.boxes()[0].defaultButton, kButtonNo);
    QString heading;
    // The window exists only while the click is being handled, so the heading is copied out of it
    // as the work goes on and checked afterwards.
    browse.onProgressWindow = [&](ProgressWindow& window) {
        QObject::connect(&window, &ProgressWindow::advanced,
                         [&] { heading = window.heading()->text(); });
    };
    prompter.expect(kButtonYes, "Clear All");
    browse.button("Clear")->click();
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(heading, "Deleting Script");
    EXPECT_TRUE(browse.empty());
    // The buttons are updated after the clearing too, not just when the window is built.
    EXPECT_FALSE(browse.button("&Edit")->isEnabled());
}

TEST_F(ScriptEditingUiTest, ExportAndImportGoThroughTheProgressWindow) {
    addItems({"one", "two", "three"});
    BrowseScript browse(task, services);
    QStringList seen;
    // Collects heading and closing status when the work is finished, one entry for each run, while
    // the window still exists.
    browse.onProgressWindow = [&](ProgressWindow& window) {
        QObject::connect(&window, &ProgressWindow::finished, [&seen, &window] {
            seen << window.heading()->text() + "|" + window.statusLine()->text();
        });
    };
    files.push_back(tempFile("backup.qvs"));
    browse.button("E&xport")->click();
    EXPECT_EQ(dialogs.back().title, "Export to File");
    EXPECT_TRUE(dialogs.back().save);
    // Exactly one entry: the export ran once and reached its end.
    ASSERT_EQ(seen, QStringList{"Exporting Script Items|Process Completed"});

    // The file, with two lines no action fits, into a task of its own.
    QFile file(tempFile("backup.qvs"));
    // Appends, so the three exported lines stay in front of the ones added here.
    ASSERT_TRUE(file.open(QIODevice::Append));
    // "Other" names an action in the code, but it isn't a text of the table, so it is refused just
    // like "Bogus".
    file.write("\"Bogus\",\"\",\"\",\"\",\"\",\"\"\r\n\"Other\",\"\",\"\",\"\",\"\",\"\"\r\n");
    file.write("\"Close Program\",\"gedit\",\"\",\"\",\"\",\"\"\r\n");
    file.close();
    // Another number, so that the second window starts with an empty script and shows nothing but
    // the imported items.
    task.ID = 13;
    BrowseScript other(task, services);
    other.onProgressWindow = browse.onProgressWindow;
    files.push_back(tempFile("backup.qvs"));
    // One box for each of the two lines; the import asks while it runs, so both answers are queued
    // before the click.
    prompter.expect(kButtonOk, "Import Error");
    prompter.expect(kButtonOk, "Import Error");
    other.button("&Import")->click();
    EXPECT_EQ(dialogs.back().title, "Choose File to Import");
    ASSERT_EQ(prompter.boxes().size(), 2u);
    EXPECT_EQ(prompter.boxes()[0].text, "Unrecognized script action: Bogus");
    EXPECT_EQ(prompter.boxes()[1].text, "Unrecognized script action: Other");
    // A refused line is left out and the reading goes on: "gedit" stands behind both bad lines and
    // still arrives.
    EXPECT_EQ(column(other, 1), (QStringList{"one", "two", "three", "gedit"}));
    EXPECT_EQ(seen.back(), "Importing Script Items|Process Completed");
}

TEST_F(ScriptEditingUiTest, CancelInTheProgressWindowStopsTheImportAfterTheRecordInHand) {
    QFile file(tempFile("long.qvs"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Far more lines than are to be read before the cancel, so an import that ignored it would be
    // seen by its count of 120.
    for (int i = 0; i < 120; ++i)
        file.write(QByteArray("\"Send Keystrokes\",\"line ") + QByteArray::number(i) +
                   "\",\"\",\"\",\"\",\"\"\r\n");
    file.close();
    BrowseScript browse(task, services);
    browse.onProgressWindow = [](ProgressWindow& window) {
        QObject::connect(&window, &ProgressWindow::advanced, [&window](qint64 done) {
            // The cancel comes from within the progress signal, as a user's click would come in
            // the middle of the work.
            if (done == 50) window.cancelButton()->click();
        });
    };
    files.push_back(file.fileName());
    browse.button("&Import")->click();
    // The item in hand when the button was pressed, the fiftieth, is kept; the other 70 lines are
    // not stored.
    EXPECT_EQ(stored().size(), 50u);
    EXPECT_EQ(column(browse, 1).value(0), "line 0");
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    // Must exist before the first widget is made, and lives until the tests have ended.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
