// The entry-form protocol on real tables: reserved identities, saving unchanged records,
// changes by another station (a second process), duplicates, deletes and refused requests.
#include "store/entry_form.h"

#include <gtest/gtest.h>

#include "other_station.h"
#include "pg_private_server.h"
#include "scripted_prompter.h"
#include "store_fixture.h"
#include "store_sql.h"

namespace qv::test {
namespace {

class EntryFormTest : public BackendStoreFixture {
  protected:
    // Declared above rules because members are built in declaration order and rules is constructed
    // from prompter.
    ScriptedPrompter prompter;
    RelationRules rules{store, prompter};
};
// Faults staged with SQLite's own SQL (triggers that refuse a write).
class EntryFormOnSqlite : public EntryFormTest {};

// Changes one holiday or task from another process, as another station would.
int changeFromOtherStation(const StoreLocation& where, int taskId, Date holiday) {
    // This body runs in a forked child, so it opens a connection of its own instead of using the
    // fixture's. The result becomes the child's exit status: 1 means the store did not open, 2 the
    // record could not be read, 3 the write was refused. A failing caller therefore shows which
    // step went wrong.
    Store other;
    if (other.open(where, StoreFileKind::Main) != StoreCode::Ok) return 1;
    // A nonzero taskId selects the task and leaves holiday unused; zero selects the holiday. The
    // callers pass (3, 0) and (0, 80000).
    if (taskId) {
        Table<ScheduleRecord> t(other);
        if (t.open() != StoreCode::Ok || t.get(ScheduleKey::KeyID, {taskId}) != StoreCode::Ok)
            return 2;
        // Changes a field that the task test does not edit itself, so the two edits do not
        // overlap.
        t.record().Description = "Changed elsewhere";
        return t.put() == StoreCode::Ok ? 0 : 3;
    }
    Table<HolidaysRecord> h(other);
    if (h.open() != StoreCode::Ok || h.get(HolidaysKey::KeyHolidayDate, {holiday}) != StoreCode::Ok)
        return 2;
    h.record().Holiday = "Changed elsewhere";
    return h.put() == StoreCode::Ok ? 0 : 3;
}

// Both stations edit the same field here. The first save is refused and the form takes over the
// stored record; the second save is then measured against that newer version and succeeds.
TEST_P(EntryFormTest, HolidayChangedByAnotherStationShowsTheirVersion) {
    Table<HolidaysRecord> holidays(store);
    ASSERT_EQ(holidays.open(), StoreCode::Ok);
    ASSERT_EQ(holidays.add(HolidaysRecord{80000, "New Year", 1}), StoreCode::Ok);
    // The form is given no key. It edits the record the table object was left with by add().
    EntryForm<HolidaysRecord> form(holidays, rules);
    ASSERT_EQ(form.open(FormRequest::Change), FormStep::Editing);

    // Has to come after open(): the form must already hold the old version for the save to find a
    // difference.
    ASSERT_EQ(runOtherStation([&] { return changeFromOtherStation(location(), 0, 80000); }), 0);

    form.record().Holiday = "Mine";
    prompter.expect(kButtonOk, "Record Was Not Updated");
    EXPECT_EQ(form.complete(), FormStep::Editing);
    EXPECT_EQ(prompter.boxes().back().text,
              "This record was changed by another station. Those changes will now be displayed. "
              "Use the Ditto Button or Ctrl+' to recall your changes.");
    // "Mine" is gone from the record at this point, which is why the message tells the user how to
    // recall it.
    EXPECT_EQ(form.record().Holiday, "Changed elsewhere");

    // Saving again on top of what is now shown goes through.
    form.record().Holiday = "Mine after all";
    EXPECT_EQ(form.complete(), FormStep::Closed);
    // Reads the row back from the store, so the next check does not depend on what the form left
    // in the table's buffer.
    ASSERT_EQ(holidays.get(HolidaysKey::KeyHolidayDate, {80000}), StoreCode::Ok);
    EXPECT_EQ(holidays.record().Holiday, "Mine after all");
}

// The other station changes Description while this form changes Command. The save is still
// refused, because a conflict is judged on the record and not field by field.
TEST_P(EntryFormTest, TaskChangedByAnotherStationShowsUpdateOperationError) {
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    ASSERT_EQ(tasks.add(task(3, 80000, 1, "Mine")), StoreCode::Ok);
    EntryForm<ScheduleRecord> form(tasks, rules);
    ASSERT_EQ(form.open(FormRequest::Change), FormStep::Editing);
    ASSERT_EQ(runOtherStation([&] { return changeFromOtherStation(location(), 3, 0); }), 0);

    form.record().Command = "edited here";
    prompter.expect(kButtonOk, "Update Operation Error");
    EXPECT_EQ(form.complete(), FormStep::Editing);
    EXPECT_EQ(prompter.boxes().back().text, "This record was changed by another station.");
    EXPECT_EQ(form.record().Description, "Changed elsewhere");
    // The edit to Command is dropped and not merged: the form now shows the stored record as a
    // whole, where Command is blank.
    EXPECT_EQ(form.record().Command, "");
}

TEST_P(EntryFormTest, ASaveWhileAnotherStationHoldsTheStoreFailsAndKeepsTheFormOpen) {
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    ASSERT_EQ(tasks.add(task(3, 80000, 1, "Mine")), StoreCode::Ok);
    EntryForm<ScheduleRecord> form(tasks, rules);
    ASSERT_EQ(form.open(FormRequest::Change), FormStep::Editing);
    // Taken after the form is open, so that the save is what meets the lock. The constructor waits
    // for a byte from the child, or for its end, so holding() is settled when it returns.
    LockingStation lock(location());
    ASSERT_TRUE(lock.holding());

    form.record().Command = "edited here";
    // Two boxes come from one failed save. The first reports that the transaction could not start,
    // the second asks what to do next, and Cancel there goes back to editing.
    prompter.expect(kButtonOk, "Transaction Framing Error");
    prompter.expect(kButtonCancel, "Record Update Error");
    EXPECT_EQ(form.complete(), FormStep::Editing);
    EXPECT_TRUE(prompter.allAnswersUsed());
    EXPECT_EQ(form.record().Command, "edited here") << "the user's change stays in the form";
    // Returns after the child process has ended, so its lock cannot disturb the second save below.
    lock.release();
    // A second connection shows what was really stored. The form and the tasks table still carry
    // the user's edit or older data in their own buffers.
    Store reader;
    ASSERT_EQ(reader.open(location(), StoreFileKind::Main), StoreCode::Ok);
    Table<ScheduleRecord> stored(reader);
    ASSERT_EQ(stored.open(), StoreCode::Ok);
    ASSERT_EQ(stored.get(ScheduleKey::KeyID, {3}), StoreCode::Ok);
    EXPECT_EQ(stored.record().Command, "");

    // Once the store answers, the same save goes through.
    EXPECT_EQ(form.complete(), FormStep::Closed);
    // The earlier get() filled stored's buffer with the blank Command, so the row has to be
    // fetched again to see the new value.
    ASSERT_EQ(stored.get(ScheduleKey::KeyID, {3}), StoreCode::Ok);
    EXPECT_EQ(stored.record().Command, "edited here");
}

// A form's store on a server that is stopped and started again while the form is open.
TEST(EntryFormOnARestartedServer, ASaveWhileTheServerIsDownFailsAndGoesThroughOnceItIsBack) {
    // This test is not built on the fixture, because it needs a server that it can stop and start
    // itself. Store, prompter and rules are therefore set up by hand in the same order.
    PgPrivateServer server;
    const std::string connection = server.start();
    ASSERT_FALSE(connection.empty()) << server.output();
    Store store;
    // The connection string goes in the second field of the location. The store file tests of the
    // lock station fill the first one instead.
    ASSERT_EQ(store.open(StoreLocation{{}, connection, {}}, StoreFileKind::Main), StoreCode::Ok)
        << store.lastError().describe();
    ScriptedPrompter prompter;
    RelationRules rules{store, prompter};
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    ScheduleRecord mine;
    mine.ID = 3;
    mine.Description = "Mine";
    ASSERT_EQ(tasks.add(mine), StoreCode::Ok);
    EntryForm<ScheduleRecord> form(tasks, rules);
    ASSERT_EQ(form.open(FormRequest::Change), FormStep::Editing);

    // Stopped while the form holds its record, so the connection that the save relies on is
    // already dead when complete() is called.
    server.stop();
    form.record().Command = "edited here";
    prompter.expect(kButtonOk, "Transaction Framing Error");
    prompter.expect(kButtonCancel, "Record Update Error");
    EXPECT_EQ(form.complete(), FormStep::Editing);
    EXPECT_TRUE(prompter.allAnswersUsed());
    EXPECT_EQ(form.record().Command, "edited here") << "the user's change stays in the form";

    // An empty string from start() means failure, as at the first start.
    ASSERT_FALSE(server.start().empty()) << server.output();
    // Neither the store, the table nor the form is reopened. The save passes only if the store
    // gets a working connection again by itself.
    EXPECT_EQ(form.complete(), FormStep::Closed);
    Store reader;
    // Uses the string from the first start, so the restarted server must be reachable in the same
    // way and still hold its data.
    ASSERT_EQ(reader.open(StoreLocation{{}, connection, {}}, StoreFileKind::Main), StoreCode::Ok);
    Table<ScheduleRecord> stored(reader);
    ASSERT_EQ(stored.open(), StoreCode::Ok);
    ASSERT_EQ(stored.get(ScheduleKey::KeyID, {3}), StoreCode::Ok);
    EXPECT_EQ(stored.record().Command, "edited here");
}

// Closing alone would not prove that the write was skipped. With the trigger in place, an
// attempted UPDATE would fail and raise an error box, so Closed together with an empty box list
// does.
TEST_P(EntryFormOnSqlite, SavingAnUnchangedRecordWritesNothing) {
    Table<HolidaysRecord> holidays(store);
    ASSERT_EQ(holidays.open(), StoreCode::Ok);
    ASSERT_EQ(holidays.add(HolidaysRecord{80000, "New Year", 1}), StoreCode::Ok);
    // A trigger that fails every write proves nothing is written.
    ASSERT_EQ(execSql(store,
                      "CREATE TRIGGER t BEFORE UPDATE ON \"Hol\" BEGIN "
                      "SELECT RAISE(ABORT, 'written'); END"),
              StoreCode::Ok);
    EntryForm<HolidaysRecord> form(holidays, rules);
    ASSERT_EQ(form.open(FormRequest::Change), FormStep::Editing);
    form.record().Holiday = "New Year   ";  // trailing blanks do not count as a change
    EXPECT_EQ(form.complete(), FormStep::Closed);
    EXPECT_TRUE(prompter.boxes().empty());
}

// Follows three failing attempts. Yes repeats the write at once, Cancel returns to the form with
// the edit kept, and No gives up and ends the form as Cancelled.
TEST_P(EntryFormOnSqlite, FailedChangeOffersRetryAndNoClosesWithoutSaving) {
    Table<HolidaysRecord> holidays(store);
    ASSERT_EQ(holidays.open(), StoreCode::Ok);
    ASSERT_EQ(holidays.add(HolidaysRecord{80000, "New Year", 1}), StoreCode::Ok);
    ASSERT_EQ(execSql(store,
                      "CREATE TRIGGER t BEFORE UPDATE ON \"Hol\" BEGIN "
                      "SELECT RAISE(ABORT, 'disk full'); END"),
              StoreCode::Ok);
    EntryForm<HolidaysRecord> form(holidays, rules);
    ASSERT_EQ(form.open(FormRequest::Change), FormStep::Editing);
    form.record().Holiday = "Other";
    // The first complete() makes two attempts, and each failure produces an error box followed by
    // a question: error, Yes, error, Cancel.
    prompter.expect(kButtonOk, "Update Operation Error");
    prompter.expect(kButtonYes, "Record Update Error");
    prompter.expect(kButtonOk, "Update Operation Error");
    prompter.expect(kButtonCancel, "Record Update Error");
    EXPECT_EQ(form.complete(), FormStep::Editing);
    // The trigger's own text and the database's error code are both passed on to the user. Boxes
    // are indexed from the first one shown, so 0 is the error and 1 the question after it.
    EXPECT_EQ(prompter.boxes()[0].text,
              "An error (disk full (1811)) was experienced when attempting to update a record "
              "from the file.  Probable Cause: Holidays.");
    EXPECT_EQ(prompter.boxes()[1].buttons, kButtonYes | kButtonNo | kButtonCancel);
    // With Cancel as the default, accepting the box without reading it keeps the form and its
    // edit.
    EXPECT_EQ(prompter.boxes()[1].defaultButton, kButtonCancel);
    // Cancel left the form in Editing, so it can be completed again. This third attempt fails too
    // and is answered with No.
    prompter.expect(kButtonOk, "Update Operation Error");
    prompter.expect(kButtonNo, "Record Update Error");
    EXPECT_EQ(form.complete(), FormStep::Cancelled);
    EXPECT_TRUE(prompter.allAnswersUsed());
}

// Opening for insert already adds a row, so complete() fills in an existing record and cancel()
// has to delete one.
TEST_P(EntryFormTest, InsertReservesIdentityAndCancelRemovesTheReservation) {
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    EntryForm<ScheduleRecord> first(tasks, rules);
    ASSERT_EQ(first.open(FormRequest::Insert), FormStep::Editing);
    EXPECT_EQ(first.record().ID, 1);
    EXPECT_EQ(tasks.count(), 1) << "the identity is reserved by adding the record at once";
    first.record().Description = "First";
    EXPECT_EQ(first.complete(), FormStep::Closed);

    EntryForm<ScheduleRecord> second(tasks, rules);
    ASSERT_EQ(second.open(FormRequest::Insert), FormStep::Editing);
    EXPECT_EQ(second.record().ID, 2);
    EXPECT_EQ(second.cancel(), FormStep::Cancelled);
    // The count would be 2 if the reservation of identity 2 had stayed behind.
    EXPECT_EQ(tasks.count(), 1);
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {1}), StoreCode::Ok);
    EXPECT_EQ(tasks.record().Description, "First");
}

TEST_P(EntryFormTest, MessagesStartWithTheFormDefaults) {
    Table<MessagesRecord> messages(store);
    ASSERT_EQ(messages.open(), StoreCode::Ok);
    MessagesRecord defaults;
    defaults.MailType = "Email";
    FormOptions options;
    // The options hold a pointer to defaults, so that record has to exist for as long as the form
    // may read it.
    options.insertDefaults = &defaults;
    EntryForm<MessagesRecord> form(messages, rules, options);
    ASSERT_EQ(form.open(FormRequest::Insert), FormStep::Editing);
    EXPECT_EQ(form.record().MailType, "Email");
    // The identity comes from the reservation, while MailType comes from the defaults.
    EXPECT_EQ(form.record().EmailID, 1);
}

TEST_P(EntryFormTest, DuplicateOfTheFormsKeyKeepsTheFormOpen) {
    Table<CategoriesRecord> categories(store);
    ASSERT_EQ(categories.open(), StoreCode::Ok);
    ASSERT_EQ(categories.add(CategoriesRecord{"Work"}), StoreCode::Ok);
    EntryForm<CategoriesRecord> form(categories, rules);
    ASSERT_EQ(form.open(FormRequest::Insert), FormStep::Editing);
    // Differs from the stored "Work" in letter case alone, and the key treats the two as equal.
    form.record().Category = "work";
    prompter.expect(kButtonOk, "Duplicate Key Error");
    EXPECT_EQ(form.complete(), FormStep::Editing);
    EXPECT_EQ(prompter.boxes().back().text,
              "Adding this record creates a duplicate entry for the key:Category");
    // The refused insert left nothing that blocks a second try: a free name is enough for the same
    // form to close.
    form.record().Category = "Home";
    EXPECT_EQ(form.complete(), FormStep::Closed);
    EXPECT_EQ(categories.count(), 3);  // with General, which a new store holds
}

// For a delete, open() does the whole job and returns Closed or Cancelled, with no complete() to
// follow.
TEST_P(EntryFormOnSqlite, DeleteAsksFirstAndRetriesOnRequest) {
    Table<HolidaysRecord> holidays(store);
    ASSERT_EQ(holidays.open(), StoreCode::Ok);
    ASSERT_EQ(holidays.add(HolidaysRecord{80000, "New Year", 1}), StoreCode::Ok);
    EntryForm<HolidaysRecord> form(holidays, rules);
    prompter.expect(kButtonCancel, "Confirm Delete");
    EXPECT_EQ(form.open(FormRequest::Delete), FormStep::Cancelled);
    EXPECT_EQ(prompter.boxes().back().defaultButton, kButtonCancel);
    EXPECT_EQ(holidays.count(), 1);

    ASSERT_EQ(execSql(store,
                      "CREATE TRIGGER t BEFORE DELETE ON \"Hol\" BEGIN "
                      "SELECT RAISE(ABORT, 'busy'); END"),
              StoreCode::Ok);
    // The confirmation is asked once. Answering Yes after the failure repeats the delete without
    // asking it again, so five boxes cover two attempts.
    prompter.expect(kButtonOk, "Confirm Delete");
    prompter.expect(kButtonOk, "Delete Operation Error");
    prompter.expect(kButtonYes, "Record Update Error");
    prompter.expect(kButtonOk, "Delete Operation Error");
    prompter.expect(kButtonNo, "Record Update Error");
    EXPECT_EQ(form.open(FormRequest::Delete), FormStep::Cancelled);
    EXPECT_EQ(holidays.count(), 1);

    // With the trigger gone, the same form object can delete the record, so the earlier refusals
    // left no lasting state in it.
    ASSERT_EQ(execSql(store, "DROP TRIGGER t"), StoreCode::Ok);
    prompter.expect(kButtonOk, "Confirm Delete");
    EXPECT_EQ(form.open(FormRequest::Delete), FormStep::Closed);
    EXPECT_EQ(holidays.count(), 0);
}

TEST_P(EntryFormTest, RequestsTheFormDoesNotAllowAreRefused) {
    Table<WindowLookupRecord> titles(store);
    ASSERT_EQ(titles.open(), StoreCode::Ok);
    FormOptions none;
    none.insertAllowed = none.changeAllowed = none.deleteAllowed = false;
    EntryForm<WindowLookupRecord> form(titles, rules, none);
    // The element type is deduced from the first entry, which is why it alone spells out
    // std::pair; the braced entries convert to it.
    for (auto [request, word] : {std::pair{FormRequest::Insert, "insert a record, however inserts"},
                                 {FormRequest::Change, "change a record, however changes"},
                                 {FormRequest::Delete, "delete a record, however deletions"}}) {
        prompter.expect(kButtonOk, "Invalid Request");
        EXPECT_EQ(form.open(request), FormStep::Cancelled);
        // For Delete the text reads "This procedure was called to delete a record, however
        // deletions are not allowed for this procedure." The std::string is needed because word is
        // a plain character pointer.
        EXPECT_EQ(prompter.boxes().back().text,
                  std::string("This procedure was called to ") + word +
                      " are not allowed for this procedure.  Press OK to return to the calling "
                      "procedure");
    }
}

QV_ON_EVERY_BACKEND(EntryFormTest);
QV_ON_SQLITE(EntryFormOnSqlite);

}  // namespace
}  // namespace qv::test
