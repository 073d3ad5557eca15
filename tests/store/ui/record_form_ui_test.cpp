// The record-form mechanism on a real store, offscreen: bound widgets refuse what their
// fields cannot hold, adding reserves and Cancel removes, another station's change is shown,
// and the wizard path retraces its pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "other_station.h"
#include "scripted_prompter.h"
#include "store/relation_rules.h"
#include "store/ui/form/form_pager.h"
#include "store/ui/form/paged_fields.h"
#include "store/ui/form/record_form.h"
#include "store/ui/form/wizard_path.h"
#include "store_fixture.h"
#include "store_sql.h"

namespace qv::test {
namespace {

// A form as the program's own forms are written: fields by name, laid out, nothing else.
class HolidayForm : public RecordForm {
  public:
    // The d1 picture decides how the date is shown, as in 12/25/26, and how the limits in its
    // range message are written.
    HolidayForm(EntryFormController& form, Prompter& prompter)
        : RecordForm(form, prompter, FieldPictures{"d1", "T3"}) {
        auto* layout = new QFormLayout(this);
        date = dateField("HOL:HolidayDate", this, true);
        name = textField("HOL:Holiday", this);
        annual = flagField("HOL:Annual", "Repeat Annually", this);
        // The label also gives the field its name in messages, without the ampersand and the
        // colon: "&Holiday Date:" becomes "Holiday Date" in notADate().
        layout->addRow("&Holiday Date:", date->widget());
        layout->addRow("&Holiday:", name->widget());
        layout->addRow(annual->widget());
        // The two buttons come from RecordForm; a form only has to give them a place in its
        // layout.
        layout->addRow(okButton(), cancelButton());
    }
    // The fields are public so that the tests can type into their widgets directly. The form does
    // not delete them itself.
    DateField* date;
    TextField* name;
    FlagField* annual;
};

class TodoForm : public RecordForm {
  public:
    TodoForm(EntryFormController& form, Prompter& prompter)
        : RecordForm(form, prompter, FieldPictures{}) {
        auto* layout = new QFormLayout(this);
        // 1 and 10 are the limits that the range warning names when OK is refused.
        priority = numberField("TDO:Priority", 1, 10, this);
        item = textField("TDO:ToDo", this);
        notes = memoField("TDO:Notes", this);
        time = timeField("TDO:CompletionTime", this);
        // Without labels the messages name a field by its name spelled out.
        for (BoundField* f : std::initializer_list<BoundField*>{priority, item, notes, time})
            layout->addRow(f->widget());
    }
    NumberField* priority;
    TextField* item;
    MemoField* notes;
    TimeField* time;
};

// The smallest form on the schedule table, used where the record matters more than its fields:
// reserving an identity, Cancel, and a change by another station.
class TaskForm : public RecordForm {
  public:
    TaskForm(EntryFormController& form, Prompter& prompter)
        : RecordForm(form, prompter, FieldPictures{}) {
        auto* layout = new QFormLayout(this);
        description = textField("SCH:Description", this);
        layout->addRow("&Description:", description->widget());
    }
    TextField* description;
};

class RecordFormTest : public StoreFixture {
  protected:
    // The prompter has to stay declared before the rules: members are built in this order, and the
    // rules are given the prompter when they are built.
    ScriptedPrompter prompter;
    RelationRules rules{store, prompter};
};

// The forms a d1 field offers for a text that is no date, and the range it names.
std::string notADate(const std::string& text) {
    // The third form depends on the machine's locale, so it is worked out here rather than written
    // down, and the tests hold under any locale.
    return "The value of Holiday Date is not a date: \"" + text +
           "\". Type it as 10/31/59, 1959-10-31 or " +
           QLocale::system().toString(QDate(1959, 10, 31), QLocale::ShortFormat).toStdString() +
           ".";
}

TEST_F(RecordFormTest, ADateFieldTakesItsPictureTheIsoAndTheLocaleFormAndRefusesNoDate) {
    Table<HolidaysRecord> holidays(store);
    ASSERT_EQ(holidays.open(), StoreCode::Ok);
    EntryForm<HolidaysRecord> entry(holidays, rules);
    HolidayForm form(entry, prompter);
    ASSERT_TRUE(form.start(FormRequest::Insert));

    // d1 is m/d/yy: a month name, a day 32 or 30 February is no date in any form it takes.
    struct Refused {
        const char* text;
        const char* caption;
        std::string message;
    };
    // 2100-01-01 is a real date, so it is not called invalid. It is refused because it lies
    // outside the range that d1 can show.
    const Refused refused[] = {
        {"Christmas", "Invalid Date", notADate("Christmas")},
        {"13/45/26", "Invalid Date", notADate("13/45/26")},
        {"12/32/26", "Invalid Date", notADate("12/32/26")},
        {"2027-02-30", "Invalid Date", notADate("2027-02-30")},
        {"2100-01-01", "Range Error",
         "The value of Holiday Date must be between 01/01/01 and 12/31/99."},
    };
    for (const Refused& r : refused) {
        form.date->edit()->setText(r.text);
        EXPECT_FALSE(form.date->acceptable()) << r.text;
        // The answer must be queued before ok(), because the box is asked for while that call
        // runs.
        prompter.expect(kButtonOk, r.caption);
        form.ok();
        // This stops the test when no box came, before the next line reads the last one.
        ASSERT_TRUE(prompter.allAnswersUsed());
        EXPECT_EQ(prompter.boxes().back().text, r.message);
        EXPECT_TRUE(form.editing());
        EXPECT_EQ(holidays.count(), 0);
    }

    // The command line's ISO form is taken and shown in the picture once the entry is left.
    form.show();
    // Focus events reach only a widget in the active window, and the Tab below relies on them to
    // make the date field check and reformat its entry.
    QApplication::setActiveWindow(&form);
    form.date->edit()->setFocus();
    form.date->edit()->clear();
    QTest::keyClicks(form.date->edit(), "2026-12-25");
    QTest::keyClick(form.date->edit(), Qt::Key_Tab);
    EXPECT_EQ(form.date->edit()->text(), "12/25/26");
    form.name->edit()->setText("A holiday name longer than twenty characters");
    // The entry itself cuts the text at the field's width of 20, so the user sees what will be
    // stored: "A holiday name longe".
    EXPECT_EQ(form.name->edit()->text().size(), 20);
    form.annual->box()->setChecked(true);
    form.ok();
    EXPECT_FALSE(form.editing());
    // Finding the record under the key made from 2026, 12 and 25 proves that the typed text became
    // that very date.
    ASSERT_EQ(holidays.get(HolidaysKey::KeyHolidayDate, {dateFromYmd(2026, 12, 25)}),
              StoreCode::Ok);
    EXPECT_EQ(holidays.record().Holiday, "A holiday name longe");
    EXPECT_EQ(holidays.record().Annual, 1);
}

// Tab out of an impossible date: the field says so at once and keeps the focus.
// The buttons are made before the fields, yet a form opens with the focus in its first field,
// so what the user types goes there and not to "&OK".
TEST_F(RecordFormTest, AFormOpensWithTheFocusInItsFirstField) {
    Table<TodoRecord> todos(store);
    ASSERT_EQ(todos.open(), StoreCode::Ok);
    EntryForm<TodoRecord> entry(todos, rules);
    TodoForm form(entry, prompter);
    ASSERT_TRUE(form.start(FormRequest::Insert));
    form.show();
    QApplication::setActiveWindow(&form);
    EXPECT_EQ(form.focusWidget(), form.priority->edit());
    // Rejecting the form ends the insert that start() began, before the form and its table go
    // away.
    form.reject();
}

TEST_F(RecordFormTest, LeavingADateFieldWithNoDateSaysSoAndReturnsToIt) {
    Table<HolidaysRecord> holidays(store);
    ASSERT_EQ(holidays.open(), StoreCode::Ok);
    EntryForm<HolidaysRecord> entry(holidays, rules);
    HolidayForm form(entry, prompter);
    ASSERT_TRUE(form.start(FormRequest::Insert));
    form.show();
    QApplication::setActiveWindow(&form);
    form.date->edit()->setFocus();
    QTest::keyClicks(form.date->edit(), "2/30/27");
    // The Tab sets off the check, so the answer has to be waiting before the key is sent.
    prompter.expect(kButtonOk, "Invalid Date");
    QTest::keyClick(form.date->edit(), Qt::Key_Tab);
    // The box and the return of the focus may come only after the key event has been handled, so
    // both are waited for with the event loop running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.allAnswersUsed(); }));
    EXPECT_EQ(prompter.boxes().back().text, notADate("2/30/27"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.date->edit()->hasFocus(); }));
    // The wrong text stays in the entry, so the user can correct it instead of typing it anew.
    EXPECT_EQ(form.date->edit()->text(), "2/30/27");

    // A good date leaves quietly.
    form.date->edit()->setText("2/28/27");
    // QLineEdit clears its modified mark in setText(), so the mark is set by hand to make the text
    // count as typed by the user.
    form.date->edit()->setModified(true);
    QTest::keyClick(form.date->edit(), Qt::Key_Tab);
    QTest::qWait(50);  // what is tested is that no box comes meanwhile
    // The one box is still that for 2/30/27.
    EXPECT_EQ(prompter.boxes().size(), 1u);
}

// A form shown modal, as the task form is, checks the field it leaves all the same.
TEST_F(RecordFormTest, LeavingADateFieldOfAModalFormSaysSoToo) {
    Table<HolidaysRecord> holidays(store);
    ASSERT_EQ(holidays.open(), StoreCode::Ok);
    EntryForm<HolidaysRecord> entry(holidays, rules);
    HolidayForm form(entry, prompter);
    ASSERT_TRUE(form.start(FormRequest::Insert));
    // Qt heeds a change of modality only while the window is hidden, so this must come before
    // show(). The activeModalWidget() check confirms that it took effect.
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_EQ(QApplication::activeModalWidget(), &form);
    form.date->edit()->setFocus();
    QTest::keyClicks(form.date->edit(), "2/30/27");
    prompter.expect(kButtonOk, "Invalid Date");
    QTest::keyClick(form.date->edit(), Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.allAnswersUsed(); }));
    EXPECT_EQ(prompter.boxes().back().text, notADate("2/30/27"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.date->edit()->hasFocus(); }));
}

TEST_F(RecordFormTest, ANumberOutsideItsRangeIsRefusedWithTheRangeWarning) {
    Table<TodoRecord> todo(store);
    ASSERT_EQ(todo.open(), StoreCode::Ok);
    EntryForm<TodoRecord> entry(todo, rules);
    TodoForm form(entry, prompter);
    ASSERT_TRUE(form.start(FormRequest::Insert));
    form.item->edit()->setText("Water the plants");
    // The memo cuts 5000 characters down to 4096 as the text is set, so OK has nothing to refuse
    // here.
    form.notes->edit()->setPlainText(QString(5000, 'x'));
    EXPECT_EQ(form.notes->edit()->toPlainText().size(), 4096);  // the memo's maximum

    // The values just below and just above the range are tried, and an empty entry, which is
    // refused with the same warning.
    for (const char* wrong : {"0", "11", ""}) {
        form.priority->edit()->setText(wrong);
        prompter.expect(kButtonOk, "Range Error");
        form.ok();
        EXPECT_EQ(prompter.boxes().back().text, "The value of Priority must be between 1 and 10.");
        EXPECT_EQ(todo.count(), 0);
    }
    // Keys are sent here because setText() does not ask an entry's validator; only typing shows
    // that the letters are held back.
    form.priority->edit()->clear();
    QTest::keyClicks(form.priority->edit(), "a7b");  // letters never reach the entry
    EXPECT_EQ(form.priority->edit()->text(), "7");
    // The priority is good by now, so this refusal comes from the time alone. An impossible time
    // gets the range caption, unlike an impossible date.
    form.time->edit()->setText("25:99");
    prompter.expect(kButtonOk, "Range Error");
    form.ok();
    EXPECT_EQ(todo.count(), 0);
    // The afternoon form is taken as well: 2:30PM is stored as 14:30.
    form.time->edit()->setText("2:30PM");
    form.ok();
    EXPECT_TRUE(prompter.allAnswersUsed());
    ASSERT_EQ(todo.count(), 1);
    // The table holds a single record, so the first next() on any key that holds it is enough to
    // read it.
    EXPECT_EQ(todo.set(TodoKey::KeyToDo), qv::StoreCode::Ok);
    ASSERT_EQ(todo.next(), StoreCode::Ok);
    EXPECT_EQ(todo.record().Priority, 7);
    EXPECT_EQ(todo.record().Notes.size(), 4096u);
    EXPECT_EQ(todo.record().CompletionTime, timeFromHms(14, 30, 0));
}

TEST_F(RecordFormTest, AnUntouchedTimeKeepsItsHundredths) {
    Table<TodoRecord> todo(store);
    ASSERT_EQ(todo.open(), StoreCode::Ok);
    TodoRecord row;
    row.Priority = 5;
    row.ToDo = "Late";
    // The value fits the time beside it when midnight counts as 1: 8639500 - 1 = 8639499
    // hundredths, or 86394.99 seconds.
    row.CompletionTime = 8639500;  // 23:59:54.99
    ASSERT_EQ(todo.add(row), StoreCode::Ok);
    EntryForm<TodoRecord> entry(todo, rules);
    TodoForm form(entry, prompter);
    // add() leaves the new record current, so the form can change it without a get() first. Only
    // the text is edited, and OK must write the time back to the hundredth.
    ASSERT_TRUE(form.start(FormRequest::Change));
    form.item->edit()->setText("Later");
    form.ok();
    ASSERT_EQ(todo.get(TodoKey::KeyToDo, {std::string("Later")}), StoreCode::Ok);
    EXPECT_EQ(todo.record().CompletionTime, 8639500);
}

TEST_F(RecordFormTest, CancelWhileAddingLeavesNoReservedRecordEvenAfterARetry) {
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    // An existing identity of 4 makes the next one 5, which the checks below look for.
    ASSERT_EQ(tasks.add(task(4, 80000, 1, "Kept")), StoreCode::Ok);

    // The first round of reservations fails; the user retries once the cause is gone.
    ASSERT_EQ(execSql(store,
                      "CREATE TRIGGER t BEFORE INSERT ON \"s\" BEGIN "
                      "SELECT RAISE(ABORT, 'no room'); END"),
              StoreCode::Ok);
    // Answers every box with Retry and removes the trigger at the first one, so the next round of
    // reservations can succeed. The flag keeps a later box from dropping the trigger twice.
    class DropTriggerOnRetry final : public Prompter {
      public:
        explicit DropTriggerOnRetry(Store& s) : store(s) {}
        int ask(const MessageBoxRequest& request) override {
            captions.push_back(request.caption);
            if (!dropped) dropped = execSql(store, "DROP TRIGGER t") == StoreCode::Ok;
            return kButtonRetry;
        }
        Store& store;
        std::vector<std::string> captions;
        bool dropped = false;
    } retry(store);
    // The fixture's rules ask the scripted prompter, so this form needs rules of its own that ask
    // the retrying one.
    RelationRules retryRules(store, retry);
    EntryForm<ScheduleRecord> entry(tasks, retryRules);
    TaskForm form(entry, retry);
    ASSERT_TRUE(form.start(FormRequest::Insert));
    // A single caption means that the user was asked once and the retry went through.
    EXPECT_EQ(retry.captions, std::vector<std::string>{"Auto Increment Error"});
    EXPECT_TRUE(retry.dropped);
    EXPECT_EQ(tasks.count(), 2);  // reserved under identity 5
    EXPECT_EQ(entry.record().ID, 5);
    form.description->edit()->setText("Never mind");
    // Cancel has to remove the record that start() had already written to the table, not merely
    // forget the typed text.
    form.reject();
    EXPECT_EQ(tasks.count(), 1);
    EXPECT_EQ(tasks.get(ScheduleKey::KeyID, {5}), StoreCode::NotFound);

    // Closing the window by its frame is Cancel too.
    EntryForm<ScheduleRecord> again(tasks, rules);
    // The second form reserves a record on the same table, so the count goes to 2 and back to 1 as
    // before.
    TaskForm second(again, prompter);
    ASSERT_TRUE(second.start(FormRequest::Insert));
    EXPECT_EQ(tasks.count(), 2);
    second.done(QDialog::Rejected);
    EXPECT_EQ(tasks.count(), 1);
}

// Plays the other station on a connection of its own. The result tells the calling test which step
// failed: 1 opening the store, 2 reaching the task, 3 writing it, and 0 means success.
int describeFromOtherStation(const std::string& path, int id) {
    Store other;
    if (other.open(path, StoreFileKind::Main) != StoreCode::Ok) return 1;
    Table<ScheduleRecord> t(other);
    if (t.open() != StoreCode::Ok || t.get(ScheduleKey::KeyID, {id}) != StoreCode::Ok) return 2;
    t.record().Description = "Changed elsewhere";
    return t.put() == StoreCode::Ok ? 0 : 3;
}

TEST_F(RecordFormTest, TwoStationsChangingOneTaskSeeTheOtherStationsVersion) {
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    ASSERT_EQ(tasks.add(task(3, 80000, 1, "Mine")), StoreCode::Ok);
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {3}), StoreCode::Ok);
    EntryForm<ScheduleRecord> entry(tasks, rules);
    TaskForm form(entry, prompter);
    ASSERT_TRUE(form.start(FormRequest::Change));
    // This has to happen between start(), which reads the version the form holds, and ok(), which
    // writes. Any earlier, and the form would already show the other text.
    ASSERT_EQ(runOtherStation([&] { return describeFromOtherStation(store.path(), 3); }), 0);

    form.description->edit()->setText("My change");
    prompter.expect(kButtonOk, "Update Operation Error");
    // The refused OK writes nothing. It loads the other station's version into the form in place
    // of "My change" and leaves the form open.
    form.ok();
    EXPECT_EQ(prompter.boxes().back().text, "This record was changed by another station.");
    EXPECT_TRUE(form.editing());
    EXPECT_EQ(form.description->edit()->text(), "Changed elsewhere");

    form.description->edit()->setText("My change after all");
    // The form now holds the stored version, so the same OK goes through.
    form.ok();
    EXPECT_FALSE(form.editing());
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {3}), StoreCode::Ok);
    EXPECT_EQ(tasks.record().Description, "My change after all");
}

// Changes only the name and leaves Annual at 0, so that a flag ticked in the form is a change of
// the user's alone.
int renameHolidayFromOtherStation(const std::string& path, Date date) {
    Store other;
    if (other.open(path, StoreFileKind::Main) != StoreCode::Ok) return 1;
    Table<HolidaysRecord> h(other);
    if (h.open() != StoreCode::Ok || h.get(HolidaysKey::KeyHolidayDate, {date}) != StoreCode::Ok)
        return 2;
    h.record().Holiday = "Changed elsewhere";
    return h.put() == StoreCode::Ok ? 0 : 3;
}

// After a refused OK the form shows the other station's version, and the recall lays the user's
// own changes over it. Only fields the user changed come back: with the name left alone, "Changed
// elsewhere" stays and just the tick returns.
TEST_F(RecordFormTest, DittoAndCtrlQuoteRecallTheChangesAnotherStationsVersionReplaced) {
    const Date christmas = dateFromYmd(2026, 12, 25);
    const struct {
        const char* name;
        bool byKey;
        const char* typedName;   // null: the user leaves the name alone
        const char* storedName;  // after the recall and OK
    } cases[] = {
        {"CtrlQuoteBothChanged", true, "Mine", "Mine"},
        {"DittoOnlyTheFlagChanged", false, nullptr, "Changed elsewhere"},
    };
    for (const auto& c : cases) {
        Table<HolidaysRecord> holidays(store);
        ASSERT_EQ(holidays.open(), StoreCode::Ok);
        // Both cases use the same date, so the record left by the first is removed before the
        // second adds its own.
        ASSERT_EQ(holidays.emptyTable(), StoreCode::Ok);
        ASSERT_EQ(holidays.add(HolidaysRecord{christmas, "Christmas", 0}), StoreCode::Ok);
        EntryForm<HolidaysRecord> entry(holidays, rules);
        HolidayForm form(entry, prompter);
        ASSERT_TRUE(form.start(FormRequest::Change));
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form)) << c.name;  // for its shortcut
        // There is nothing to recall yet; the button appears only after the refused OK below.
        EXPECT_FALSE(form.dittoButton()->isVisible()) << c.name;
        ASSERT_EQ(
            runOtherStation([&] { return renameHolidayFromOtherStation(store.path(), christmas); }),
            0);
        if (c.typedName) form.name->edit()->setText(c.typedName);
        form.annual->box()->setChecked(true);
        prompter.expect(kButtonOk, "Record Was Not Updated");
        form.ok();
        ASSERT_TRUE(prompter.allAnswersUsed()) << c.name;
        EXPECT_EQ(form.name->edit()->text(), "Changed elsewhere") << c.name;
        // The tick is gone because the stored Annual is still 0.
        EXPECT_FALSE(form.annual->box()->isChecked()) << c.name;
        ASSERT_TRUE(form.dittoButton()->isVisible()) << c.name;

        if (c.byKey) {
            // The key is pressed in the name field, yet the tick must come back too: the recall
            // covers the whole form.
            QTest::keyClick(form.name->edit(), Qt::Key_Apostrophe, Qt::ControlModifier);
        } else {
            form.dittoButton()->click();
        }
        EXPECT_EQ(form.name->edit()->text(), c.storedName) << c.name;
        EXPECT_TRUE(form.annual->box()->isChecked()) << c.name;
        form.ok();
        EXPECT_FALSE(form.editing()) << c.name;
        ASSERT_EQ(holidays.get(HolidaysKey::KeyHolidayDate, {christmas}), StoreCode::Ok);
        EXPECT_EQ(holidays.record().Holiday, c.storedName) << c.name;
        EXPECT_EQ(holidays.record().Annual, 1) << c.name;
        // Boxes recorded for this case must not be counted in the next one.
        prompter.clear();
    }
}

// The path asks the skip rule only when it goes forward and remembers the pages it showed, so
// going back follows that memory and not the rule.
TEST(WizardPathTest, BackRetracesExactlyThePagesNextShowed) {
    // Pages 0..5; page 2 is skipped while `skipTwo`, page 3 while `skipThree`.
    bool skipTwo = true;
    bool skipThree = false;
    WizardPath path(6,
                    [&](int page) { return (page == 2 && skipTwo) || (page == 3 && skipThree); });
    EXPECT_TRUE(path.onFirst());
    ASSERT_TRUE(path.next());
    ASSERT_TRUE(path.next());
    // The first next() goes from 0 to 1, and the second passes over page 2 to reach 3.
    EXPECT_EQ(path.current(), 3);
    skipTwo = false;  // changing the rule later does not rewrite the way back
    ASSERT_TRUE(path.next());
    ASSERT_TRUE(path.next());
    EXPECT_TRUE(path.onLast());
    EXPECT_FALSE(path.next());
    EXPECT_EQ(path.shown(), (std::vector<int>{0, 1, 3, 4, 5}));
    ASSERT_TRUE(path.back());
    ASSERT_TRUE(path.back());
    ASSERT_TRUE(path.back());
    // Three steps back from 5 lead over 4 and 3 to 1. Page 2 is not visited, although the rule
    // would now allow it.
    EXPECT_EQ(path.current(), 1);
    skipThree = true;
    ASSERT_TRUE(path.next());
    ASSERT_TRUE(path.next());
    // Going back dropped 3, 4 and 5 from the path, so the way forward is worked out afresh from
    // page 1: page 2 is now shown and page 3 skipped.
    EXPECT_EQ(path.shown(), (std::vector<int>{0, 1, 2, 4}));
    path.restart();
    EXPECT_TRUE(path.onFirst());
    EXPECT_FALSE(path.back());
}

// The pager is handed the form's own OK and Cancel buttons and adds Back and Next. Next gives way
// to the finish button on the last page, and the default button, which Enter presses, changes with
// it.
TEST(FormPagerTest, ButtonsFollowThePage) {
    QWidget host;
    auto* finish = new QPushButton("&OK", &host);
    auto* cancel = new QPushButton("Cancel", &host);
    FormPager pager(finish, cancel, &host);
    pager.addPage("&One");
    pager.addPage("&Two");
    pager.restart();
    // A child counts as visible only when its parent is shown, so the isVisible() checks need the
    // host on screen.
    host.show();
    EXPECT_EQ(finish->text(), "&Finish");
    EXPECT_FALSE(pager.backButton()->isVisible());
    EXPECT_TRUE(pager.nextButton()->isVisible());
    EXPECT_FALSE(finish->isVisible());
    EXPECT_TRUE(pager.nextButton()->isDefault());
    pager.next();
    EXPECT_TRUE(pager.backButton()->isVisible());
    EXPECT_FALSE(pager.nextButton()->isVisible());
    EXPECT_TRUE(finish->isVisible());
    EXPECT_TRUE(finish->isDefault());
    pager.back();
    EXPECT_FALSE(finish->isVisible());
    EXPECT_TRUE(pager.nextButton()->isDefault());
    EXPECT_EQ(pager.currentTitle(), "&One");
}

// One field with an entry on two pages: both show the record, the visible page's entry is
// the one written.
TEST(PagedFieldsTest, OnlyTheVisiblePagesEntryOfAFieldIsWritten) {
    PagedFields fields(scheduleTable());
    QWidget page;
    TextField* first = fields.bind<TextField>(0, "SCH:Description", &page);
    TextField* second = fields.bind<TextField>(1, "SCH:Description", &page);
    // This field has an entry on the second page only, so it shows up in currentEntries() for page
    // 1 and not in what page 0 writes.
    NumberField* every = fields.bind<NumberField>(1, "SCH:Every", 0, 99, &page);
    ScheduleRecord task;
    task.Description = "Nightly copy";
    fields.load(&task);
    EXPECT_EQ(first->edit()->text(), "Nightly copy");
    EXPECT_EQ(second->edit()->text(), "Nightly copy");

    // The two entries are made to differ, so the saved text shows which of them was written.
    first->edit()->setText("from the first page");
    second->edit()->setText("from the second page");
    ScriptedPrompter prompter;
    StoreWarnings warnings(prompter);
    fields.setCurrentPage(1);
    EXPECT_EQ(fields.currentEntries(), (std::vector<BoundField*>{second, every}));
    // Page 1 is current, so its text is written and the first page's entry is passed over, though
    // it was edited too.
    ASSERT_TRUE(fields.save(&task, warnings));
    EXPECT_EQ(task.Description, "from the second page");
    // The save left the first entry's text alone, so once page 0 is current that text replaces the
    // other in the record.
    fields.setCurrentPage(0);
    ASSERT_TRUE(fields.save(&task, warnings));
    EXPECT_EQ(task.Description, "from the first page");
}

}  // namespace
}  // namespace qv::test

int main(int argc, char** argv) {
    // Qt needs the application object before any widget is made, so it is built ahead of the tests
    // and lives until they have all run.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
