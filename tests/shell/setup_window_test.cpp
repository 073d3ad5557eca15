// The Setup window over a real store: its tabs and fields, live editing, OK and Cancel, the
// Info text, the lock in "inactivated" mode, and each housekeeping command.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "core/ini_file.h"
#include "script/script_queue.h"
#include "scripted_prompter.h"
#include "shell/housekeeping.h"
#include "shell/setup_settings.h"
#include "shell/store_settings_storage.h"
#include "shell/ui/setup_window.h"
#include "store/configuration.h"
#include "store/table.h"
#include "temp_folder.h"

namespace qv {
namespace {

// Operates the Setup window and the housekeeping commands as a user would and compares three
// things: the live settings, the rows in the store and the message boxes. The window edits the
// live settings directly; OK writes them to the store, and Cancel reads the stored ones back.
// Boxes are answered by a scripted prompter, so each expected answer is queued before the call
// that opens its box. Housekeeping works on the same store and script queue that the tests fill
// and then inspect.
class SetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.open(dir.file("QV97"), StoreFileKind::Main), StoreCode::Ok);
        files.settingsIni = dir.file("qv98.INI");
        files.systemIni = dir.file("quillvane.ini");
        // The settings are loaded before any window is constructed, so the fields start from a
        // loaded state and Cancel has the same state to return to.
        ReadAllSettings(settings, storage, files, std::string("alice"));
    }
    std::string stored(const std::string& key) {
        Table<ConfigurationRecord> cf(store);
        EXPECT_EQ(cf.open(), StoreCode::Ok);
        if (cf.get(ConfigurationKey::KeyDataType, {key}) != StoreCode::Ok) return "<none>";
        return cf.record().DataValue;
    }
    // Finds a box by its exact visible text, whichever tab it is on. An unknown label is reported
    // by name.
    QCheckBox* box(SetupWindow& w, const QString& label) {
        for (QCheckBox* b : w.findChildren<QCheckBox*>()) {
            if (b->text() == label) return b;
        }
        ADD_FAILURE() << "no check box " << label.toStdString();
        return nullptr;
    }

    // The store needs the folder, and the storage needs the store and the prompter, so each is
    // declared after what it depends on.
    test::TempFolder dir;
    Store store;
    test::ScriptedPrompter prompter;
    StoreSettingsStorage storage{store, prompter};
    SettingsFiles files;
    Settings settings;
};

TEST_F(SetupTest, EightTabsWithTheirFieldsAndTheSchedulerBoxBelow) {
    SetupWindow w(settings, storage, files, prompter, nullptr);
    EXPECT_EQ(w.windowTitle(), "Quillvane Setup (Preferences)");
    QStringList tabs;
    for (int i = 0; i < w.tabs()->count(); ++i) tabs << w.tabs()->tabText(i);
    EXPECT_EQ(tabs.join(','),
              "Start Up,General,Messages,History,Scripting,Clipboard,Email,Housekeeping");
    // All check box and label texts go into one list, so the test fixes the wording without tying
    // a field to a tab or to a kind of widget.
    QStringList texts;
    for (QCheckBox* b : w.findChildren<QCheckBox*>()) texts << b->text();
    for (QLabel* l : w.findChildren<QLabel*>()) texts << l->text();
    for (const char* label : {"Scheduler active",
                              "Show Schedule at start up",
                              "Show full schedule initially (\"All By Date\" tab)",
                              "Only show active tasks initially",
                              "Show To Do List at start up",
                              "Show Contacts at start up",
                              "Show Clipboard Saver at start up",
                              "Minimize at start up",
                              "Display date in format:",
                              "Do not place in tray when minimized",
                              "Restore for \"Run Program\" tasks",
                              "Do not proceed until message acknowledged",
                              "Repeat alarms every # seconds:",
                              "Removed completed tasks after",
                              "days",
                              "0 = never remove completed tasks.",
                              "-1 = remove completed tasks immediately",
                              "Also remove uncompleted tasks",
                              "Log events to ASCII text file",
                              "Send Interval (1/100ths of a second):",
                              "Maximum number of characters per send group:",
                              "Save script information on completed tasks",
                              "Translate \"values\" when starting a program",
                              "Monitor clipboard",
                              "Maximum number of entries to retain:",
                              "Sender Name",
                              "Email Reply-to Address",
                              "SMTP Mail Host",
                              "News Reply-to Address",
                              "News Host"}) {
        EXPECT_TRUE(texts.contains(label)) << label;
    }
    ASSERT_EQ(w.dateList()->count(), 11);  // the classic ten and the ISO form
    // Indexes start at 0, so the eleventh entry, the ISO form, is at 10.
    EXPECT_EQ(w.dateList()->itemText(10), "1959-10-31");
    // The list shows sample dates, not codes: the default code "d3" appears as this sample.
    EXPECT_EQ(w.dateList()->currentText(), "OCT 31,1959");
    EXPECT_EQ(w.scriptingDelayField()->value(), 50);
    EXPECT_EQ(w.burstSizeField()->value(), 7);
}

TEST_F(SetupTest, FieldsEditTheLiveSettingsAndCancelRestoresTheStoredOnes) {
    SetupWindow w(settings, storage, files, prompter, nullptr);
    box(w, "Scheduler active")->setChecked(false);
    // No OK has been pressed: ticking a box writes straight into the shared settings.
    EXPECT_FALSE(settings.StartUpActive) << "takes effect at once";
    box(w, "Log events to ASCII text file")->setChecked(true);
    EXPECT_TRUE(settings.LogEvents);
    // Cancel has to undo edits already made to the live settings. That the row is still missing
    // afterwards shows that neither the edit nor the undo stored anything.
    w.reject();
    EXPECT_TRUE(settings.StartUpActive);
    EXPECT_FALSE(settings.LogEvents);
    EXPECT_EQ(stored("StartUpActive"), "<none>");
}

// Under its check box the History tab says where the log file is.
TEST_F(SetupTest, TheLogCheckBoxSaysWhereTheLogFileIs) {
    files.eventLog = dir.file("QV98Evnt.LOG");
    SetupWindow w(settings, storage, files, prompter, nullptr);
    auto* where = w.findChild<QLabel*>("LogFileLocation");
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(where->text().toStdString(), "The log is written to " + files.eventLog);
    EXPECT_EQ(where->parentWidget(), box(w, "Log events to ASCII text file")->parentWidget());
}

TEST_F(SetupTest, OkStoresTheWindowAndTellsAboutADateFormatChange) {
    SetupWindow w(settings, storage, files, prompter, nullptr);
    // The flag is kept inverted, so a cleared box is stored as "1".
    box(w, "Show Schedule at start up")->setChecked(false);
    // The field accepts 10 and the row keeps it, while the value in use is raised to 50.
    w.scriptingDelayField()->setValue(10);
    w.dateList()->setCurrentText("October 31, 1959");
    // Queued before accept(), because the box opens and needs its answer while that call is still
    // running.
    prompter.expect(kButtonOk, "Information");
    w.accept();
    EXPECT_EQ(stored("StartUpSchedule"), "1");
    EXPECT_EQ(stored("ScriptingDelay"), "10");
    EXPECT_EQ(settings.ScriptingDelay, 50);
    EXPECT_EQ(stored("DateFormat"), "d4");
    // An answer left over would mean that the box for the changed date format was not shown.
    EXPECT_TRUE(prompter.allAnswersUsed());
}

// The clear-text note appears once the window is up: the window makes room for all of it.
TEST_F(SetupTest, TheClearTextNoteIsShownWhole) {
    settings.SmtpSecurity = "STARTTLS";
    settings.SmtpUser = "mailuser";
    SetupWindow w(settings, storage, files, prompter, nullptr);
    w.show();
    auto* email = w.findChild<QWidget*>("EmailTab");
    ASSERT_NE(email, nullptr);
    w.tabs()->setCurrentWidget(email);
    auto* note = w.findChild<QLabel*>("MailClearTextWarning");
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.findChild<QComboBox*>("MailSecurity")->setCurrentIndex(0);  // None
    ASSERT_TRUE(QTest::qWaitFor([&] { return note->isVisible(); }));
    QTest::qWait(0);
    EXPECT_GE(note->height(), note->heightForWidth(note->width()))
        << "width " << note->width() << " height " << note->height();
}

TEST_F(SetupTest, InfoExplainsTranslatedValues) {
    SetupWindow w(settings, storage, files, prompter, nullptr);
    prompter.expect(kButtonOk, "Info");
    // The button is looked up by its caption and really clicked, so its connection to the box is
    // tested as well.
    w.button("Info")->click();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, std::string(kSetupInfoText));
}

TEST_F(SetupTest, InactivatedModeRefusesToOpen) {
    settings.inactivatedMode = true;
    prompter.expect(kButtonOk, "Warning");
    // Goes through runSetup() and not through the window class, since the refusal belongs to the
    // step that opens the window. Exactly one box, the warning, may appear.
    runSetup(settings, storage, files, prompter, nullptr, nullptr);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "Configuration cannot be changed in \"inactivated\" mode.");
}

class HousekeepingTest : public SetupTest {
  protected:
    void addTask(std::int32_t id, bool disabled, bool completed) {
        Table<ScheduleRecord> tasks(store);
        ASSERT_EQ(tasks.open(), StoreCode::Ok);
        tasks.clearRecord();
        tasks.record().ID = id;
        tasks.record().Description = "task " + std::to_string(id);
        tasks.record().Date = 50000 + id;
        tasks.record().Disabled = disabled;
        tasks.record().Completed = completed;
        ASSERT_EQ(tasks.add(), StoreCode::Ok);
        Table<ScriptingRecord> items(store);
        ASSERT_EQ(items.open(), StoreCode::Ok);
        items.clearRecord();
        items.record().ID = id;
        items.record().Sequence = 1;
        items.record().Action = "Wait";
        ASSERT_EQ(items.add(), StoreCode::Ok);
    }
    std::vector<std::int32_t> taskIds() {
        Table<ScheduleRecord> tasks(store);
        EXPECT_EQ(tasks.open(), StoreCode::Ok);
        EXPECT_EQ(tasks.set(ScheduleKey::KeyDateEnabled), qv::StoreCode::Ok);
        std::vector<std::int32_t> ids;
        while (tasks.next() == StoreCode::Ok) ids.push_back(tasks.record().ID);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::int64_t rows(auto table) {
        EXPECT_EQ(table.open(), StoreCode::Ok);
        return table.count();
    }
    ScriptQueue queue;
    Housekeeping housekeeping{prompter, &store, &queue, dir.file("POSITION.INI"),
                              dir.file("qv98.INI")};
};

TEST_F(HousekeepingTest, ClearingDisabledOrCompletedTasksTakesTheirScriptsAlong) {
    // The four tasks cover every combination of the two flags. Clearing disabled ones takes 2 and
    // 4, clearing completed ones then takes 3, and only task 1 is left.
    addTask(1, false, false);
    addTask(2, true, false);
    addTask(3, false, true);
    addTask(4, true, true);

    // Only one answer is queued, since a refusal must end the command without a closing message.
    prompter.expect(kButtonNo, "Housekeeping");
    housekeeping.run(HousekeepingCommand::ClearDisabledTasks);
    EXPECT_EQ(taskIds(), (std::vector<std::int32_t>{1, 2, 3, 4})) << "No does nothing";
    // The question must offer No as its default, so that pressing Enter by habit removes nothing.
    EXPECT_EQ(prompter.boxes().back().defaultButton, kButtonNo);
    EXPECT_EQ(prompter.boxes().back().text, "Remove disabled tasks?");

    // A confirmed command shows two boxes, the question and then the report, and so needs two
    // answers in this order.
    prompter.expect(kButtonYes, "Housekeeping");
    prompter.expect(kButtonOk, "Housekeeping");
    housekeeping.run(HousekeepingCommand::ClearDisabledTasks);
    EXPECT_EQ(taskIds(), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(prompter.boxes().back().text, "Disabled tasks removed.");

    prompter.expect(kButtonYes, "Housekeeping");
    prompter.expect(kButtonOk, "Housekeeping");
    housekeeping.run(HousekeepingCommand::ClearCompletedTasks);
    EXPECT_EQ(taskIds(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(prompter.boxes().back().text, "Completed tasks removed.");
    // Four script items were added, one for each task. One row left means that those of the three
    // removed tasks are gone too.
    EXPECT_EQ(rows(Table<ScriptingRecord>(store)), 1) << "script items of removed tasks remain";
}

TEST_F(HousekeepingTest, ClearingTheToDoList) {
    // This table stays open while housekeeping clears the list, and the count below is taken
    // through it.
    Table<TodoRecord> todos(store);
    ASSERT_EQ(todos.open(), StoreCode::Ok);
    for (int i = 1; i <= 3; ++i) {
        todos.clearRecord();
        todos.record().Priority = static_cast<std::uint8_t>(i);
        todos.record().ToDo = "to do " + std::to_string(i);
        ASSERT_EQ(todos.add(), StoreCode::Ok);
    }
    prompter.expect(kButtonYes, "Housekeeping");
    prompter.expect(kButtonOk, "Housekeeping");
    housekeeping.run(HousekeepingCommand::ClearToDoList);
    EXPECT_EQ(todos.count(), 0);
    // The first recorded box is the question and the last one the report.
    EXPECT_EQ(prompter.boxes().front().text, "Clear To Do list?");
    EXPECT_EQ(prompter.boxes().back().text, "To Do list removed.");
}

TEST_F(HousekeepingTest, ClearingTheScriptQueue) {
    // Two blank entries are enough, as clearing does not depend on what an entry holds.
    queue.append({ScriptQueueEntry{}, ScriptQueueEntry{}});
    prompter.expect(kButtonYes, "Housekeeping");
    prompter.expect(kButtonOk, "Housekeeping");
    housekeeping.run(HousekeepingCommand::ClearScriptQueue);
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(prompter.boxes().front().text, "Remove active scripts?");
    EXPECT_EQ(prompter.boxes().back().text, "All active scripts have been removed");
}

TEST_F(HousekeepingTest, ResettingWindowSettingsClearsBothFilesAndSaysNothing) {
    // Both files get the same two sections, so the test shows which part of each file is cleared
    // and which is kept.
    for (const char* name : {"POSITION.INI", "qv98.INI"}) {
        IniFile f(dir.file(name));
        f.writeString("Setup", "XPosit", "10");
        f.writeString("Settings", "LogEvents", "1");
    }
    // Only the question gets an answer; unlike the other commands, this one ends without a report.
    prompter.expect(kButtonYes, "Housekeeping");
    housekeeping.run(HousekeepingCommand::ResetWindowSettings);
    EXPECT_EQ(prompter.boxes().size(), 1u);
    for (const char* name : {"POSITION.INI", "qv98.INI"}) {
        IniFile f(dir.file(name));
        // The fallback "unset" would come back for a missing key. An empty text therefore shows
        // that the key is still there with its value blanked.
        EXPECT_EQ(f.readString("Setup", "XPosit", "unset"), "") << name;
        // Settings share the file with window positions and must survive the reset.
        EXPECT_EQ(f.readString("Settings", "LogEvents"), "1") << name;
    }
}

TEST_F(HousekeepingTest, TheHousekeepingTabRunsTheCommands) {
    SetupWindow w(settings, storage, files, prompter, &housekeeping);
    QPushButton* clear = w.button("Clear current script queue");
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isEnabled());
    // The entry is added after the window was built and the button found enabled, so the button
    // does not depend on the queue having content.
    queue.append({ScriptQueueEntry{}});
    prompter.expect(kButtonYes, "Housekeeping");
    prompter.expect(kButtonOk, "Housekeeping");
    clear->click();
    EXPECT_TRUE(queue.isEmpty());
    // Without a housekeeping object the window still opens, but its housekeeping button is
    // disabled because there is nothing to run the command.
    SetupWindow without(settings, storage, files, prompter, nullptr);
    EXPECT_FALSE(without.button("Clear To Do list")->isEnabled());
}

}  // namespace
}  // namespace qv
