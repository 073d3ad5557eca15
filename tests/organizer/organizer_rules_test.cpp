// The headless rules of the To Do list, the contacts and the clipboard saver's "&Run".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "../platform/process/probe_record.h"
#include "organizer/clipboard_run.h"
#include "organizer/contact_rules.h"
#include "organizer/todo_rules.h"
#include "platform/process/process_launcher.h"
#include "store/store.h"
#include "temp_folder.h"

namespace qv::test {
namespace {

TEST(ContactCard, LinesEndWithLineFeedsAndEmptyValuesKeepTheirColon) {
    ContactRecord c;
    c.LastName = "Lovelace  ";
    c.FirstName = "Ada";
    c.AddressLine1 = "12 St James's Square";
    c.PostalCode = "SW1Y 4JH";
    c.WorkDayPhone = "+44 20 7946 0018";
    c.Email = "ada@example.org";
    c.WebSite = "https://example.org/ada";
    c.ContactCategory = "Friends";
    EXPECT_EQ(ContactCard(c),
              "Lovelace\nAda\n12 St James's Square\n\n\nSW1Y 4JH\n"
              "Work Phone: +44 20 7946 0018\nHome Phone:\nFax:\nOther Phone:\n"
              "Email: ada@example.org\nWeb Site: https://example.org/ada\nCategory: Friends\n");
}

TEST(ContactCard, MessageForAContactNamesItAndItsAddress) {
    ContactRecord c;
    c.ClientID = 7;
    c.LastName = "Lovelace";
    // The two trailing blanks must not reach the address the message is sent to.
    c.Email = "ada@example.org  ";
    const MessagesRecord m = ContactMessageDefaults(c);
    EXPECT_EQ(m.ContactID, 7);
    EXPECT_EQ(m.EmailTo, "ada@example.org");
    EXPECT_EQ(m.EmailToName, "Lovelace");  // no first name: no leading blank
    EXPECT_EQ(m.MailType, "Email");
}

// The tab's filter ignores letter case, so a contact filed as "friends" shows under "Friends".
TEST(ContactRules, CategoryTabIgnoresLetterCase) {
    ContactRecord c;
    c.ContactCategory = "friends";
    EXPECT_TRUE(ContactInCategory(c, "Friends"));
    EXPECT_FALSE(ContactInCategory(c, "Family"));
    // Only the two ends of the tab order are pinned here: last name first, category last.
    EXPECT_EQ(contactTabs().front().caption, "Last Name");
    EXPECT_EQ(contactTabs().back().key, ContactKey::KeyCategory);
}

TEST(TodoRules, NewItemDefaultsAndCategoryFilter) {
    // A category of nothing but blanks counts as none given, so the new item falls back to
    // "General".
    const TodoRecord blank = NewTodoDefaults("   ");
    EXPECT_EQ(blank.Priority, 5);
    EXPECT_EQ(blank.Category, "General");
    EXPECT_EQ(NewTodoDefaults("Home").Category, "Home");
    TodoRecord item;
    item.Category = "general";
    EXPECT_TRUE(TodoInCategory(item, "General"));
    EXPECT_FALSE(TodoInCategory(item, "Work"));
    // The range is 1 to 10 inclusive. 0 and 11 are its nearest outsiders, and 255 is what -1
    // becomes in an unsigned byte.
    for (int p : {0, 11, -1, 255}) EXPECT_FALSE(TodoPriorityInRange(p)) << p;
    for (int p : {1, 5, 10}) EXPECT_TRUE(TodoPriorityInRange(p)) << p;
}

// A user name alone does not change the title; it is added once the multi-user setting is on as
// well.
TEST(TodoRules, TitleNamesTheUserWhenShared) {
    Settings s;
    EXPECT_EQ(ViewToDoTitle(s), "To Do List");
    s.UserID = "alice";
    EXPECT_EQ(ViewToDoTitle(s), "To Do List");
    s.MultiUser = true;
    EXPECT_EQ(ViewToDoTitle(s), "To Do List - alice");
}

// Done and back: the completion stays; the change stamps are not touched by the write.
TEST(TodoRules, ToggleDoneStampsCompletionOnceAndKeepsIt) {
    TempFolder folder;
    Store store;
    ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
    Table<TodoRecord> todos(store);
    ASSERT_EQ(todos.open(), StoreCode::Ok);
    TodoRecord item = NewTodoDefaults("");
    item.ToDo = "Renew the passport";
    // This user and the change date below are marker values: a write that stamped the record would
    // replace them.
    item.NetworkUser = "bob";
    item.LastChangeDate = 100;
    ASSERT_EQ(todos.add(item), StoreCode::Ok);

    ManualClock clock(dateFromYmd(2026, 12, 14), timeFromHms(9, 15, 0));
    // No read comes between the add and this call, so the toggle works on the record the table
    // already holds.
    ASSERT_EQ(ToggleDoneAndWrite(todos, clock), StoreCode::Ok);
    // The clock moves to the next day, so a second stamp could be told from the first.
    clock.set(dateFromYmd(2026, 12, 15), timeFromHms(10, 0, 0));
    ASSERT_EQ(ToggleDoneAndWrite(todos, clock), StoreCode::Ok);
    // Reads the record back by its text, so the checks below see what was stored.
    ASSERT_EQ(todos.get(TodoKey::KeyToDo, {std::string("Renew the passport")}), StoreCode::Ok);
    EXPECT_EQ(todos.record().Done, 0);
    // Done is 0 again, yet the stamp is still that of the first toggle, not of December 15.
    EXPECT_EQ(todos.record().CompletionDate, dateFromYmd(2026, 12, 14));
    EXPECT_EQ(todos.record().CompletionTime, timeFromHms(9, 15, 0));
    EXPECT_EQ(todos.record().NetworkUser, "bob");
    EXPECT_EQ(todos.record().LastChangeDate, 100);
}

// What "&Run" finds in a text, in order; a program is an executable file named by its path.
TEST(ClipboardRun, FindsAddressesProgramsAndLaunchersInOrder) {
    const std::set<std::string> programs = {"/usr/bin/editor", "/opt/My Tools/run"};
    // Stands in for the file system, so the cases do not depend on which programs the machine has.
    const ExecutableTest executable = [&](const std::string& p) { return programs.count(p) > 0; };
    struct Case {
        std::string text;
        std::vector<std::string> items;
        std::string fallback;
    };
    const Case cases[] = {
        {"see http://example.org/a b and then /usr/bin/editor notes.txt",
         {"http://example.org/a", "/usr/bin/editor"}},
        {"HTTPS://Example.org/x\"quoted\" first", {"HTTPS://Example.org/x"}},
        {"https://a.example/1 http://b.example/2", {"https://a.example/1"}},
        {"write to mailto:ada@example.org\nthanks", {"mailto:ada@example.org"}},
        {"line one\nhttp://example.org/next\nline three", {"http://example.org/next"}},
        {"start \"/opt/My Tools/run\" now", {"/opt/My Tools/run"}},
        {"/usr/bin/missing and ~/nothing", {}},
        {"open \"/home/ada/My Apps/notes.desktop\" please", {"/home/ada/My Apps/notes.desktop"}},
        {"launch /usr/share/applications/x.desktop", {"/usr/share/applications/x.desktop"}},
        {"www.example.org  ", {}, "http://www.example.org"},
        {"WWW.example.org", {}},
        {"plain words", {}},
    };
    for (const Case& c : cases) {
        const ClipboardLaunches found = ClipboardLaunchItems(c.text, executable);
        EXPECT_EQ(found.items, c.items) << c.text;
        EXPECT_EQ(found.webFallback, c.fallback) << c.text;
        EXPECT_EQ(ClipboardTextLaunchable(c.text, executable), !c.items.empty()) << c.text;
    }
}

// A real start: the probe program named by its path (in a folder with a blank) is started
// through RunProgram with the "Run Program" log entry.
TEST(ClipboardRun, StartsTheProgramNamedByItsPath) {
    TempFolder folder;
    const std::string tools = folder.file("My Tools");
    ASSERT_TRUE(std::filesystem::create_directories(tools));
    const std::string program = tools + "/probe";
    std::filesystem::copy_file(QV_PROCESS_PROBE, program);
    // The probe writes its record here; the path goes into the environment before the launch so
    // that the started process can find it.
    const std::string record = folder.file("record");
    ::setenv("QV_PROBE_RECORD", record.c_str(), 1);

    struct Log final : EventLogSink {
        void LogEvent(std::string_view label, std::string_view data) override {
            lines.emplace_back(std::string(label) + ": " + std::string(data));
        }
        std::vector<std::string> lines;
    } log;
    // A message box during the launch means it went wrong, so each one fails the test; returning
    // the default button lets the run go on to its end.
    struct NoBoxes final : Prompter {
        int ask(const MessageBoxRequest& r) override {
            ADD_FAILURE() << r.caption << ": " << r.text;
            return r.defaultButton;
        }
    } prompter;
    ProcessLauncher launcher(nullptr);
    ProgramParts parts{launcher, prompter, log};
    // The quotes keep the blank in "My Tools" inside the path, and the words around them are
    // neither programs nor arguments, so one start is counted.
    EXPECT_EQ(RunClipboardText(parts, "run \"" + program + "\" later"), 1);
    const ProbeRecord started = readProbeRecord(record);
    EXPECT_TRUE(started.found);
    // "later" follows the closing quote and must not be passed on to the program.
    EXPECT_TRUE(started.arguments.empty());
    ASSERT_EQ(log.lines.size(), 1u);
    // Searched for instead of compared whole, so the test leaves the rest of the entry's wording
    // open.
    EXPECT_NE(log.lines[0].find("Run Program: "), std::string::npos);
    EXPECT_NE(log.lines[0].find(program), std::string::npos);
    ::unsetenv("QV_PROBE_RECORD");
}

}  // namespace
}  // namespace qv::test
