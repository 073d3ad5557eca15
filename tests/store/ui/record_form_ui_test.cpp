// The record-form mechanism on a real store, offscreen: bound widgets refuse what their
// fields cannot hold, adding reserves and Cancel removes, another station's change is shown,
// and the wizard path retraces its pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "other_station.h"
#include "scripted_prompter.h"
#include "store/relation_rules.h"
#include "store/ui/form/form_pager.h"
#include "store/ui/form/record_form.h"
#include "store/ui/form/wizard_path.h"
#include "store_fixture.h"
#include "store_sql.h"

namespace qv::test {
namespace {

// A form as the program's own forms are written: fields by name, laid out, nothing else.
class HolidayForm : public RecordForm {
  public:
    HolidayForm(EntryFormController& form, Prompter& prompter)
        : RecordForm(form, prompter, FieldPictures{"d1", "T3"}) {
        auto* layout = new QFormLayout(this);
        date = dateField("HOL:HolidayDate", this, true);
        name = textField("HOL:Holiday", this);
        annual = flagField("HOL:Annual", "Repeat Annually", this);
        layout->addRow("&Holiday Date:", date->widget());
        layout->addRow("&Holiday:", name->widget());
        layout->addRow(annual->widget());
        layout->addRow(okButton(), cancelButton());
    }
    DateField* date;
    TextField* name;
    FlagField* annual;
};

class TodoForm : public RecordForm {
  public:
    TodoForm(EntryFormController& form, Prompter& prompter)
        : RecordForm(form, prompter, FieldPictures{}) {
        auto* layout = new QFormLayout(this);
        priority = numberField("TDO:Priority", 1, 10, this);
        item = textField("TDO:ToDo", this);
        notes = memoField("TDO:Notes", this);
        time = timeField("TDO:CompletionTime", this);
        for (BoundField* f : std::initializer_list<BoundField*>{priority, item, notes, time})
            layout->addRow(f->widget());
    }
    NumberField* priority;
    TextField* item;
    MemoField* notes;
    TimeField* time;
};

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
    ScriptedPrompter prompter;
    RelationRules rules{store, prompter};
};

TEST_F(RecordFormTest, ADateInTheWrongPictureIsRefusedAndNothingIsStored) {
    Table<HolidaysRecord> holidays(store);
    ASSERT_EQ(holidays.open(), StoreCode::Ok);
    EntryForm<HolidaysRecord> entry(holidays, rules);
    HolidayForm form(entry, prompter);
    ASSERT_TRUE(form.start(FormRequest::Insert));

    // d1 is m/d/yy: a month name or a day 32 does not fit it.
    for (const char* wrong : {"25 Dec 2026", "13/45/26", "12/32/26"}) {
        form.date->edit()->setText(wrong);
        EXPECT_FALSE(form.date->acceptable()) << wrong;
        prompter.expect(kButtonOk, "Range Error");
        form.ok();
        ASSERT_TRUE(prompter.allAnswersUsed());
        EXPECT_EQ(prompter.boxes().back().text,
                  "The value of HOL:HolidayDate must be between 01/01/01 and 12/31/99.");
        EXPECT_TRUE(form.editing());
        EXPECT_EQ(holidays.count(), 0);
    }

    form.date->edit()->setText("12/25/26");
    form.name->edit()->setText("A holiday name longer than twenty characters");
    EXPECT_EQ(form.name->edit()->text().size(), 20);
    form.annual->box()->setChecked(true);
    form.ok();
    EXPECT_FALSE(form.editing());
    ASSERT_EQ(holidays.get(HolidaysKey::KeyHolidayDate, {dateFromYmd(2026, 12, 25)}),
              StoreCode::Ok);
    EXPECT_EQ(holidays.record().Holiday, "A holiday name longe");
    EXPECT_EQ(holidays.record().Annual, 1);
}

TEST_F(RecordFormTest, ANumberOutsideItsRangeIsRefusedWithTheRangeWarning) {
    Table<TodoRecord> todo(store);
    ASSERT_EQ(todo.open(), StoreCode::Ok);
    EntryForm<TodoRecord> entry(todo, rules);
    TodoForm form(entry, prompter);
    ASSERT_TRUE(form.start(FormRequest::Insert));
    form.item->edit()->setText("Water the plants");
    form.notes->edit()->setPlainText(QString(5000, 'x'));
    EXPECT_EQ(form.notes->edit()->toPlainText().size(), 4096);  // the memo's maximum

    for (const char* wrong : {"0", "11", ""}) {
        form.priority->edit()->setText(wrong);
        prompter.expect(kButtonOk, "Range Error");
        form.ok();
        EXPECT_EQ(prompter.boxes().back().text,
                  "The value of TDO:Priority must be between 1 and 10.");
        EXPECT_EQ(todo.count(), 0);
    }
    form.priority->edit()->clear();
    QTest::keyClicks(form.priority->edit(), "a7b");  // letters never reach the entry
    EXPECT_EQ(form.priority->edit()->text(), "7");
    form.time->edit()->setText("25:99");
    prompter.expect(kButtonOk, "Range Error");
    form.ok();
    EXPECT_EQ(todo.count(), 0);
    form.time->edit()->setText("2:30PM");
    form.ok();
    EXPECT_TRUE(prompter.allAnswersUsed());
    ASSERT_EQ(todo.count(), 1);
    todo.set(TodoKey::KeyToDo);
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
    row.CompletionTime = 8639500;  // 23:59:54.99
    ASSERT_EQ(todo.add(row), StoreCode::Ok);
    EntryForm<TodoRecord> entry(todo, rules);
    TodoForm form(entry, prompter);
    ASSERT_TRUE(form.start(FormRequest::Change));
    form.item->edit()->setText("Later");
    form.ok();
    ASSERT_EQ(todo.get(TodoKey::KeyToDo, {std::string("Later")}), StoreCode::Ok);
    EXPECT_EQ(todo.record().CompletionTime, 8639500);
}

TEST_F(RecordFormTest, CancelWhileAddingLeavesNoReservedRecordEvenAfterARetry) {
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    ASSERT_EQ(tasks.add(task(4, 80000, 1, "Kept")), StoreCode::Ok);

    // The first round of reservations fails; the user retries once the cause is gone.
    ASSERT_EQ(execSql(store,
                      "CREATE TRIGGER t BEFORE INSERT ON \"s\" BEGIN "
                      "SELECT RAISE(ABORT, 'no room'); END"),
              StoreCode::Ok);
    class DropTriggerOnRetry final : public Prompter {
      public:
        explicit DropTriggerOnRetry(Store& s) : store(s) {}
        int ask(const MessageBoxRequest& request) override {
            captions.push_back(request.caption);
            execSql(store, "DROP TRIGGER t");
            return kButtonRetry;
        }
        Store& store;
        std::vector<std::string> captions;
    } retry(store);
    RelationRules retryRules(store, retry);
    EntryForm<ScheduleRecord> entry(tasks, retryRules);
    TaskForm form(entry, retry);
    ASSERT_TRUE(form.start(FormRequest::Insert));
    EXPECT_EQ(retry.captions, std::vector<std::string>{"Auto Increment Error"});
    EXPECT_EQ(tasks.count(), 2);  // reserved under identity 5
    EXPECT_EQ(entry.record().ID, 5);
    form.description->edit()->setText("Never mind");
    form.reject();
    EXPECT_EQ(tasks.count(), 1);
    EXPECT_EQ(tasks.get(ScheduleKey::KeyID, {5}), StoreCode::NotFound);

    // Closing the window by its frame is Cancel too.
    EntryForm<ScheduleRecord> again(tasks, rules);
    TaskForm second(again, prompter);
    ASSERT_TRUE(second.start(FormRequest::Insert));
    EXPECT_EQ(tasks.count(), 2);
    second.done(QDialog::Rejected);
    EXPECT_EQ(tasks.count(), 1);
}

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
    ASSERT_EQ(runOtherStation([&] { return describeFromOtherStation(store.path(), 3); }), 0);

    form.description->edit()->setText("My change");
    prompter.expect(kButtonOk, "Update Operation Error");
    form.ok();
    EXPECT_EQ(prompter.boxes().back().text, "This record was changed by another station.");
    EXPECT_TRUE(form.editing());
    EXPECT_EQ(form.description->edit()->text(), "Changed elsewhere");

    form.description->edit()->setText("My change after all");
    form.ok();
    EXPECT_FALSE(form.editing());
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {3}), StoreCode::Ok);
    EXPECT_EQ(tasks.record().Description, "My change after all");
}

TEST(WizardPathTest, BackRetracesExactlyThePagesNextShowed) {
    // Pages 0..5; page 2 is skipped while `skipTwo`, page 3 while `skipThree`.
    bool skipTwo = true;
    bool skipThree = false;
    WizardPath path(6,
                    [&](int page) { return (page == 2 && skipTwo) || (page == 3 && skipThree); });
    EXPECT_TRUE(path.onFirst());
    ASSERT_TRUE(path.next());
    ASSERT_TRUE(path.next());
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
    EXPECT_EQ(path.current(), 1);
    skipThree = true;
    ASSERT_TRUE(path.next());
    ASSERT_TRUE(path.next());
    EXPECT_EQ(path.shown(), (std::vector<int>{0, 1, 2, 4}));
    path.restart();
    EXPECT_TRUE(path.onFirst());
    EXPECT_FALSE(path.back());
}

TEST(FormPagerTest, ButtonsFollowThePage) {
    QWidget host;
    auto* finish = new QPushButton("&OK", &host);
    auto* cancel = new QPushButton("Cancel", &host);
    FormPager pager(finish, cancel, &host);
    pager.addPage("&One");
    pager.addPage("&Two");
    pager.restart();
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

}  // namespace
}  // namespace qv::test

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
