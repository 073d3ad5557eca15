// Send and Receive between real store files, in one process and between two.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "bad_inputs.h"
#include "exchange/sync_file.h"
#include "scripted_prompter.h"
#include "store/identity.h"
#include "store/open_table.h"
#include "store/table_catalog.h"
#include "store/table_sql.h"
#include "store_sql.h"
#include "temp_folder.h"

namespace qv {
namespace {

using test::ScriptedPrompter;
using test::TempFolder;

// One data folder with its main store and tables.
struct Station {
    // The checks here are EXPECT because a fatal assertion cannot be used in a constructor. A
    // failed open is reported, and the test then goes on to fail at its later steps.
    Station() {
        // Short waits: one test holds the write lock from another connection.
        EXPECT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main, {"", 1000}),
                  StoreCode::Ok);
        EXPECT_TRUE(OpenTable(schedule, prompter).ok());
        EXPECT_TRUE(OpenTable(scripting, prompter).ok());
        EXPECT_TRUE(OpenTable(todo, prompter).ok());
        EXPECT_TRUE(OpenTable(link, prompter).ok());
    }

    std::int32_t addTask(const std::string& description, const std::string& category, Date stamp,
                         Time stampTime, int items) {
        // The stamp is what Receive compares to decide which copy of a task is newer, so the tests
        // choose it; the task's own date and time are the same for all.
        ScheduleRecord r;
        r.Description = description;
        r.Category = category;
        r.TaskType = "Message";
        r.ScheduleType = "Once";
        r.Date = dateFromYmd(2027, 3, 1);
        r.Time = timeFromHms(9, 0);
        r.LastChangeDate = stamp;
        r.LastChangeTime = stampTime;
        // addWithNextIdentity works on the table's record buffer, so the record is placed there
        // first and the identity it was given is read back from the same buffer.
        schedule.record() = r;
        EXPECT_EQ(addWithNextIdentity(schedule), StoreCode::Ok);
        const std::int32_t id = schedule.record().ID;
        // With `items` 0 the task has no items at all. Sequence numbers start at 1.
        for (int i = 1; i <= items; ++i) {
            ScriptingRecord item;
            item.ID = id;
            item.Sequence = i;
            item.Action = "Wait";
            // Gives texts such as "Backup item 2", which name both task and position; one test
            // below makes exactly that item fail.
            item.Keystrokes = description + " item " + std::to_string(i);
            EXPECT_EQ(scripting.add(item), StoreCode::Ok);
        }
        return id;
    }

    void addTodo(const std::string& text, Date stamp, const std::string& resolution = {}) {
        TodoRecord r;
        r.ToDo = text;
        r.Priority = 3;
        r.LastChangeDate = stamp;
        r.Resolution = resolution;
        EXPECT_EQ(todo.add(r), StoreCode::Ok);
    }

    // description -> (category, item texts) of every task.
    std::map<std::string, std::vector<std::string>> tasks() {
        // Identities are left out because each station gives its own, so the maps of two stations
        // can be compared directly. Two tasks with the same description and category would share
        // one entry and pool their items.
        std::map<std::string, std::vector<std::string>> out;
        schedule.set(ScheduleKey::KeyID);
        while (schedule.next() == StoreCode::Ok) {
            const ScheduleRecord r = schedule.record();
            // The lookup creates the entry even if no item follows, so a task without items still
            // counts.
            auto& entry = out[r.Description + "/" + r.Category];
            // Starts at the items of this task. The key is in identity order, so the first record
            // with another ID ends them.
            scripting.set(ScriptingKey::KeyID, {std::int64_t{r.ID}});
            while (scripting.next() == StoreCode::Ok && scripting.record().ID == r.ID)
                entry.push_back(scripting.record().Keystrokes);
        }
        return out;
    }

    std::map<std::string, std::string> todos() {
        std::map<std::string, std::string> out;
        todo.set(TodoKey::KeyToDo);
        // Appends rather than assigns, so a to-do received twice shows up: "Bought;" would become
        // "Bought;Bought;".
        while (todo.next() == StoreCode::Ok)
            out[todo.record().ToDo] += todo.record().Resolution + ";";
        return out;
    }

    // Steps one task at a time so that a test can cancel at an exact point. The default of -1
    // never equals the step count, so the pass runs to its end.
    bool send(const std::string& path, int cancelAfter = -1) {
        SyncSend pass(store, prompter);
        if (!pass.begin(path)) return false;
        int steps = 0;
        while (pass.step(1)) {
            // Cancelling goes through `finish` too; it reports false, as the send did not
            // complete.
            if (++steps == cancelAfter) return pass.finish(true);
        }
        return pass.finish(false);
    }

    bool receive(const std::string& path, int cancelAfter = -1) {
        SyncReceive pass(store, prompter);
        if (!pass.begin(path)) return false;
        int steps = 0;
        while (pass.step(1)) {
            if (++steps == cancelAfter) break;
        }
        // Called on every way out of the loop, also after a failure that stopped the steps, and
        // before the outcome is read.
        pass.finish();
        return !pass.failed();
    }

    // Members are destroyed in reverse order: the tables go before the store they belong to, and
    // the store before the folder that holds its file. Keep the folder and store ahead of the
    // tables.
    TempFolder folder;
    Store store;
    ScriptedPrompter prompter;
    Table<ScheduleRecord> schedule{store};
    Table<ScriptingRecord> scripting{store};
    Table<TodoRecord> todo{store};
    Table<LinkRecord> link{store};
};

const Date kMonday = dateFromYmd(2026, 12, 14);

TEST(SyncFile, SendAndReceiveCarryTasksItemsAndToDos) {
    Station a;
    Station b;
    a.addTask("Backup", "Home", kMonday, timeFromHms(8, 0), 3);
    // A task without items must arrive as well.
    a.addTask("Report", "Work", kMonday, timeFromHms(8, 0), 0);
    a.addTodo("Buy milk", kMonday, "Bought");
    const std::string path = a.folder.file(kDefaultSyncFileName);
    ASSERT_TRUE(a.send(path));
    ASSERT_TRUE(b.receive(path));
    EXPECT_EQ(b.tasks(), a.tasks());
    EXPECT_EQ(b.todos(), a.todos());  // the Resolution memo travels too

    // The same file again: each task replaced by an identical copy, no to-do added twice.
    ASSERT_TRUE(b.receive(path));
    EXPECT_EQ(b.tasks(), a.tasks());
    EXPECT_EQ(b.todos(), (std::map<std::string, std::string>{{"Buy milk", "Bought;"}}));
}

TEST(SyncFile, TheSentFileHoldsEveryTaskWithItsItemsAndEveryKey) {
    Station a;
    for (int i = 0; i < 7; ++i) a.addTask("Task " + std::to_string(i), "C", kMonday, 0, i % 3);
    a.addTask("", "", kMonday, 0, 2);  // neither description nor category: sent all the same
    ScriptingRecord orphan;            // an item of no task stays behind
    orphan.ID = 4000;
    orphan.Sequence = 1;
    ASSERT_EQ(a.scripting.add(orphan), StoreCode::Ok);
    a.addTodo("Call", kMonday);
    a.addTodo("Write", kMonday);
    const std::string path = a.folder.file("k.SYN");
    SyncSend pass(a.store, a.prompter);
    ASSERT_TRUE(pass.begin(path));
    while (pass.step(3)) {
    }
    EXPECT_EQ(pass.percent(), 100);
    ASSERT_TRUE(pass.finish(false));

    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const auto single = [&](const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(file, sql.c_str(), -1, &st, nullptr);
        const std::string out = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)
                                    ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                                    : "";
        sqlite3_finalize(st);
        return out;
    };
    EXPECT_EQ(single("SELECT group_concat(Description, '|') FROM (SELECT Description FROM s "
                     "ORDER BY ID)"),
              "Task 0|Task 1|Task 2|Task 3|Task 4|Task 5|Task 6|");
    EXPECT_EQ(single("SELECT count(*) FROM scr"), "8");  // 0+1+2+0+1+2+0 and 2, no orphan
    EXPECT_EQ(single("SELECT count(*) FROM scr WHERE ID NOT IN (SELECT ID FROM s)"), "0");
    EXPECT_EQ(single("SELECT count(*) FROM todo"), "2");
    // Every key of the three tables, as the store declares it.
    for (const TableDescriptor* table : syncFileTables()) {
        EXPECT_EQ(single("SELECT count(*) FROM pragma_index_list('" + table->containerName + "')"),
                  std::to_string(table->keys.size()));
        for (const auto& key : table->keys)
            EXPECT_EQ(single("SELECT sql FROM sqlite_master WHERE name = '" + table->containerName +
                             "!" + key.name + "'"),
                      sql::createIndex(*table, key, StoreBackend::Sqlite));
    }
    sqlite3_close(file);
}

TEST(SyncFile, NewerCopyWinsAndLinksFollow) {
    Station a;
    Station b;
    a.addTask("Backup", "Home", kMonday, timeFromHms(10, 0), 2);  // newer than b's
    a.addTask("Water plants", "Home", kMonday - 1, 0, 1);         // older than b's
    const std::int32_t older = b.addTask("Backup", "Home", kMonday, timeFromHms(9, 0), 5);
    b.addTask("Water plants", "Home", kMonday, 0, 4);
    ASSERT_EQ(b.link.add(LinkRecord{older, 77}), StoreCode::Ok);

    const std::string path = a.folder.file("x.SYN");
    ASSERT_TRUE(a.send(path));
    ASSERT_TRUE(b.receive(path));
    const auto tasks = b.tasks();
    ASSERT_EQ(tasks.count("Backup/Home"), 1U);
    EXPECT_EQ(tasks.at("Backup/Home").size(), 2U);  // the incoming copy with its own items
    // b's newer Water plants stays with its own items; the incoming one is not added.
    ASSERT_EQ(tasks.count("Water plants/Home"), 1U);
    EXPECT_EQ(tasks.at("Water plants/Home").size(), 4U);
    EXPECT_EQ(b.schedule.count(), 2);
    // The contact's link moved to the identity the received task got.
    ASSERT_EQ(b.schedule.set(ScheduleKey::KeyTaskName, {std::string("Backup")}), StoreCode::Ok);
    ASSERT_EQ(b.schedule.next(), StoreCode::Ok);
    ASSERT_EQ(b.link.get(LinkKey::KeyClient, {std::int64_t{77}}), StoreCode::Ok);
    EXPECT_EQ(b.link.record().ID, b.schedule.record().ID);
}

// One task of a station in a table of cases: who has it, how its copy looks.
struct SyncTask {
    std::string description;
    std::string category;
    int minute = 0;  // the change stamp: kMonday at 09:00 plus this many minutes
    int items = 0;   // tells the copies apart
    bool history = false;
};

// Every task of a station as "description/category/live|history/items", sorted, so that
// two tasks that share a description and category both show.
std::vector<std::string> taskList(Station& s) {
    std::vector<std::string> out;
    s.schedule.set(ScheduleKey::KeyID);
    while (s.schedule.next() == StoreCode::Ok) {
        const ScheduleRecord r = s.schedule.record();
        int items = 0;
        s.scripting.set(ScriptingKey::KeyID, {std::int64_t{r.ID}});
        while (s.scripting.next() == StoreCode::Ok && s.scripting.record().ID == r.ID) ++items;
        out.push_back(r.Description + "/" + r.Category + "/" + (r.Completed ? "history" : "live") +
                      "/" + std::to_string(items));
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SyncFile, ReceiveMatchesDescriptionTypeCategoryAndHistoryAndLosesNothing) {
    struct Case {
        std::string name;
        std::vector<SyncTask> sent;
        std::vector<SyncTask> local;
        int receives;
        std::vector<std::string> expected;
    };
    const SyncTask home{"Backup", "Home", 10, 1};
    const SyncTask work{"Backup", "Work", 10, 2};
    const Case cases[] = {
        {"same name in two categories into an empty folder",
         {home, work},
         {},
         1,
         {"Backup/Home/live/1", "Backup/Work/live/2"}},
        {"same name in two categories into a folder that has both, older",
         {home, work},
         {{"Backup", "Home", 0, 5}, {"Backup", "Work", 0, 6}},
         1,
         {"Backup/Home/live/1", "Backup/Work/live/2"}},
        {"the same file received twice",
         {home, work},
         {},
         2,
         {"Backup/Home/live/1", "Backup/Work/live/2"}},
        {"a newer local copy of one of them",
         {home, work},
         {{"Backup", "Home", 20, 5}, {"Backup", "Work", 0, 6}},
         1,
         {"Backup/Home/live/5", "Backup/Work/live/2"}},
        {"two identical tasks in one category, received twice",
         {home, home},
         {},
         2,
         {"Backup/Home/live/1", "Backup/Home/live/1"}},
        {"the category changed on the sending side",
         {{"Backup", "Work", 20, 2}},
         {{"Backup", "Home", 0, 5}},
         1,
         {"Backup/Home/live/5", "Backup/Work/live/2"}},
        {"a history copy beside its live task, into an empty folder and again",
         {home, {"Backup", "Home", 30, 3, true}},
         {},
         2,
         {"Backup/Home/history/3", "Backup/Home/live/1"}},
        {"a newer history copy never replaces the live task, nor the reverse",
         {{"Backup", "Home", 30, 3, true}, {"Water", "Home", 30, 4}},
         {{"Backup", "Home", 0, 5}, {"Water", "Home", 0, 6, true}},
         1,
         {"Backup/Home/history/3", "Backup/Home/live/5", "Water/Home/history/6",
          "Water/Home/live/4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Station sender;
        Station receiver;
        auto fill = [](Station& s, const std::vector<SyncTask>& tasks) {
            for (const SyncTask& t : tasks) {
                const std::int32_t id = s.addTask(t.description, t.category, kMonday,
                                                  timeFromHms(9, t.minute), t.items);
                if (!t.history) continue;
                ASSERT_EQ(s.schedule.get(ScheduleKey::KeyID, {std::int64_t{id}}), StoreCode::Ok);
                s.schedule.record().Completed = 1;
                s.schedule.record().Disabled = 1;
                ASSERT_EQ(s.schedule.put(), StoreCode::Ok);
            }
        };
        fill(sender, c.sent);
        fill(receiver, c.local);
        const std::string path = sender.folder.file("t.SYN");
        ASSERT_TRUE(sender.send(path));
        for (int i = 0; i < c.receives; ++i) ASSERT_TRUE(receiver.receive(path));
        EXPECT_EQ(taskList(receiver), c.expected);
    }
}

TEST(SyncFile, CancelledSendLeavesThePreviousFile) {
    Station a;
    Station b;
    for (int i = 0; i < 5; ++i) a.addTask("Task " + std::to_string(i), "C", kMonday, 0, 1);
    const std::string path = a.folder.file("c.SYN");
    ASSERT_TRUE(a.send(path));
    a.addTask("Later", "C", kMonday, 0, 1);
    // Six tasks are in the store by now, so a cancel after two leaves a half-written second file.
    EXPECT_FALSE(a.send(path, 2));  // cancelled after two tasks
    // The new content is written beside the target under this name, which is why a cancel can
    // discard it and leave the earlier file as it was.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    ASSERT_TRUE(b.receive(path));
    EXPECT_EQ(b.tasks().size(), 5U);  // the whole first file, not a part of the second

    // Sending again to the same name leaves only the new content.
    ASSERT_TRUE(a.send(path));
    Station c;
    ASSERT_TRUE(c.receive(path));
    EXPECT_EQ(c.tasks(), a.tasks());
}

TEST(SyncFile, FilesThatCannotBeReadChangeNothing) {
    Station a;
    a.addTask("Keep me", "C", kMonday, 0, 2);
    // Taken once and compared after all three refusals, so a change made by any one of them is
    // caught.
    const auto before = a.tasks();

    const std::string notAStore = a.folder.file("junk.SYN");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is received.
    std::ofstream(notAStore) << "this is not a store file at all, just some text\n";
    a.prompter.expect(kButtonOk, "Synchronize");
    EXPECT_FALSE(a.receive(notAStore));
    EXPECT_NE(a.prompter.boxes().back().text.find("is not a synchronization file"),
              std::string::npos);

    a.prompter.expect(kButtonOk, "Cannot OPEN " + a.folder.file("missing.SYN"));
    EXPECT_FALSE(a.receive(a.folder.file("missing.SYN")));
    // Opening must not create the file: a mistyped name would otherwise leave an empty store
    // behind.
    EXPECT_FALSE(std::filesystem::exists(a.folder.file("missing.SYN")));

    // A file written with another owner password.
    Store other;
    const std::string foreign = a.folder.file("foreign.SYN");
    ASSERT_EQ(other.open(foreign, StoreFileKind::Sync, {"someone-else", 1000}), StoreCode::Ok);
    // Closed first, so the refusal comes from the password and not from a file still held open
    // here.
    other.close();
    a.prompter.expect(kButtonOk, "Synchronize");
    EXPECT_FALSE(a.receive(foreign));
    EXPECT_NE(a.prompter.boxes().back().text.find("another owner password"), std::string::npos);
    EXPECT_EQ(a.tasks(), before);
}

TEST(SyncFile, ReceiveRefusesAFileThatIsNotASynchronizationFileWithinTheBound) {
    Station a;
    a.addTask("Keep me", "C", kMonday, 0, 2);
    const auto before = a.tasks();
    for (const test::BadInput& input : test::badInputs(a.folder, kSyncFileBound.maxBytes)) {
        SCOPED_TRACE(input.name);
        a.prompter.clear();
        a.prompter.expect(kButtonOk, "Cannot OPEN " + input.path);
        EXPECT_FALSE(a.receive(input.path));
        ASSERT_EQ(a.prompter.boxes().size(), 1u);
        EXPECT_NE(a.prompter.boxes()[0].text.find(input.reason), std::string::npos)
            << a.prompter.boxes()[0].text;
    }
    EXPECT_EQ(a.tasks(), before);
}

TEST(SyncFile, AFileOfAnOlderStructureIsConvertedAndReceived) {
    Station a;
    Station b;
    a.addTask("Old format", "C", kMonday, 0, 2);
    const std::string path = a.folder.file("old.SYN");
    ASSERT_TRUE(a.send(path));
    {
        // The file as an older program wrote it: another structure, with a column this
        // program no longer knows.
        Store file;
        ASSERT_EQ(file.open(path, StoreFileKind::Sync), StoreCode::Ok);
        ASSERT_EQ(execSql(file, "ALTER TABLE s ADD COLUMN Retired TEXT NOT NULL DEFAULT ''"),
                  StoreCode::Ok);
        ASSERT_EQ(execSql(file, "UPDATE qv_tables SET structure = 'older' WHERE name = 's'"),
                  StoreCode::Ok);
    }
    ASSERT_TRUE(b.receive(path));
    EXPECT_EQ(b.tasks(), a.tasks());
}

TEST(SyncFile, AFailedReplacementKeepsTheLocalTaskWhole) {
    Station a;
    Station b;
    a.addTask("Backup", "C", kMonday, timeFromHms(10, 0), 2);
    b.addTask("Backup", "C", kMonday, timeFromHms(9, 0), 3);
    const std::string path = a.folder.file("f.SYN");
    ASSERT_TRUE(a.send(path));
    const auto before = b.tasks();

    // Another station holds the write lock for the whole replacement.
    Store blocker;
    ASSERT_EQ(blocker.open(mainStorePath(b.folder.path()), StoreFileKind::Main), StoreCode::Ok);
    ASSERT_EQ(execSql(blocker, "BEGIN IMMEDIATE"), StoreCode::Ok);
    b.prompter.expect(kButtonOk);
    EXPECT_FALSE(b.receive(path));
    EXPECT_EQ(b.tasks(), before);
    ASSERT_EQ(execSql(blocker, "ROLLBACK"), StoreCode::Ok);
    ASSERT_TRUE(b.receive(path));
    EXPECT_EQ(b.tasks(), a.tasks());
}

TEST(SyncFile, AFailureInTheMiddleOfAReplacementUndoesThatTaskOnly) {
    Station a;
    Station b;
    a.addTask("First", "C", kMonday, timeFromHms(10, 0), 1);
    a.addTask("Backup", "C", kMonday, timeFromHms(10, 0), 2);
    b.addTask("Backup", "C", kMonday, timeFromHms(9, 0), 3);
    const std::string path = a.folder.file("m.SYN");
    ASSERT_TRUE(a.send(path));
    // The second incoming item of Backup fails to be written, after the local copy has been
    // deleted and the incoming task added.
    ASSERT_EQ(execSql(b.store,
                      "CREATE TRIGGER boom BEFORE INSERT ON Script WHEN NEW.Keystrokes = "
                      "'Backup item 2' BEGIN SELECT RAISE(ABORT, 'injected'); END"),
              StoreCode::Ok);
    b.prompter.expect(kButtonOk);
    SyncReceive pass(b.store, b.prompter);
    ASSERT_TRUE(pass.begin(path));
    while (pass.step()) {
    }
    pass.finish();
    EXPECT_TRUE(pass.failed());
    const auto tasks = b.tasks();
    EXPECT_EQ(tasks.size(), 2U);
    EXPECT_EQ(tasks.at("First/C").size(), 1U);   // received before the failure, kept
    EXPECT_EQ(tasks.at("Backup/C").size(), 3U);  // the local copy, whole
}

TEST(SyncFile, AToDoThatCannotBeAddedLeavesTheLocalOneInPlace) {
    Station a;
    Station b;
    a.addTodo("Answer mail", kMonday + 1, "sent");
    a.addTodo("Buy milk", kMonday + 1, "incoming");
    b.addTodo("Buy milk", kMonday, "local");  // older: the incoming copy would replace it
    const std::string path = a.folder.file("todo.SYN");
    ASSERT_TRUE(a.send(path));
    ASSERT_EQ(execSql(b.store,
                      "CREATE TRIGGER boom BEFORE INSERT ON ToDo WHEN NEW.ToDo = 'Buy milk' "
                      "BEGIN SELECT RAISE(ABORT, 'injected'); END"),
              StoreCode::Ok);
    b.prompter.expect(kButtonOk, "Record Insert Error");
    EXPECT_FALSE(b.receive(path));
    EXPECT_EQ(b.todos(), (std::map<std::string, std::string>{{"Answer mail", "sent;"},
                                                             {"Buy milk", "local;"}}));
    ASSERT_TRUE(b.prompter.allAnswersUsed());
    EXPECT_NE(b.prompter.boxes().back().text.find("injected"), std::string::npos);

    // Once the add works again the newer copy replaces the local one.
    ASSERT_EQ(execSql(b.store, "DROP TRIGGER boom"), StoreCode::Ok);
    ASSERT_TRUE(b.receive(path));
    EXPECT_EQ(b.todos(), (std::map<std::string, std::string>{{"Answer mail", "sent;"},
                                                             {"Buy milk", "incoming;"}}));
}

TEST(SyncFile, TwoProcessesSynchroniseBothWaysThroughOneFile) {
    TempFolder shared;
    const std::string path = shared.file("laptop.SYN");
    Station desk;
    desk.addTask("Desk task", "Work", kMonday, 0, 1);
    desk.addTodo("From desk", kMonday);

    // The laptop is another process on its own data folder.
    TempFolder laptopFolder;
    // Runs `body` in a child process and returns its exit code: 0 for success, 1 when the body
    // fails, 2 when the store does not open, and -1 if the child did not exit normally. Checks
    // made in the child would not reach the parent's test result, so the bodies return false
    // instead.
    auto runLaptop = [&](auto body) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The child opens a store of its own. An SQLite connection must not be carried across
            // a fork, so the desk's store may not be used in here.
            Store store;
            ScriptedPrompter prompter;
            if (store.open(mainStorePath(laptopFolder.path()), StoreFileKind::Main) !=
                StoreCode::Ok)
                _exit(2);
            // Ends the child without running destructors or exit handlers. Otherwise its copies of
            // the parent's objects could clean up folders that the parent still uses.
            _exit(body(store, prompter) ? 0 : 1);
        }
        int status = 0;
        // Waits for the child to finish, so desk and laptop take turns and never use the shared
        // file at the same moment.
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(runLaptop([&](Store& store, ScriptedPrompter& prompter) {
                  Table<ScheduleRecord> schedule(store);
                  if (!OpenTable(schedule, prompter).ok()) return false;
                  schedule.record().Description = "Laptop task";
                  schedule.record().TaskType = "Message";
                  schedule.record().LastChangeDate = kMonday;
                  if (addWithNextIdentity(schedule) != StoreCode::Ok) return false;
                  schedule.close();
                  SyncSend send(store, prompter);
                  if (!send.begin(path)) return false;
                  while (send.step()) {
                  }
                  return send.finish(false);
              }),
              0);
    // The desk first takes in the laptop's task and then writes its own full set over the same
    // file, which now holds both tasks and the to-do.
    ASSERT_TRUE(desk.receive(path));
    ASSERT_TRUE(desk.send(path));
    // A new process on the same laptop folder, so it finds the task that the first run saved
    // there.
    ASSERT_EQ(runLaptop([&](Store& store, ScriptedPrompter& prompter) {
                  SyncReceive receive(store, prompter);
                  if (!receive.begin(path)) return false;
                  while (receive.step()) {
                  }
                  receive.finish();
                  Table<ScheduleRecord> schedule(store);
                  Table<TodoRecord> todo(store);
                  if (schedule.open() != StoreCode::Ok || todo.open() != StoreCode::Ok)
                      return false;
                  // Two tasks and not three: the laptop's own task came back from the desk and was
                  // matched with the local one instead of being added again.
                  return schedule.count() == 2 && todo.count() == 1;
              }),
              0);
    EXPECT_EQ(desk.tasks().size(), 2U);
}

}  // namespace
}  // namespace qv
