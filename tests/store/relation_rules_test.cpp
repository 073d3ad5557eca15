// Delete and update rules over real tables: cascades in one transaction, an injected failure
// at every step rolling everything back, and the restrict rules with their warnings.
#include "store/relation_rules.h"

#include <gtest/gtest.h>

#include "scripted_prompter.h"
#include "store_fixture.h"
#include "store_sql.h"

namespace qv::test {
namespace {

template <class Fixture>
class RelationRulesOn : public Fixture {
  protected:
    void SetUp() override {
        Fixture::SetUp();
        for (auto* t : {&tasks.cursor(), &items.cursor(), &links.cursor()})
            ASSERT_EQ(t->open(), StoreCode::Ok);
    }

    // Tasks 1 and 2; task 1 has three script items and two links, task 2 one of each.
    void addTasksWithItemsAndLinks() {
        ASSERT_EQ(tasks.add(Fixture::task(1, 80000, 1)), StoreCode::Ok);
        ASSERT_EQ(tasks.add(Fixture::task(2, 80001, 1)), StoreCode::Ok);
        for (auto [id, seq] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 1}}) {
            ScriptingRecord item;
            item.ID = id;
            item.Sequence = seq;
            item.Action = "Wait";
            ASSERT_EQ(items.add(item), StoreCode::Ok);
        }
        for (auto [id, client] : {std::pair{1, 10}, {1, 11}, {2, 10}})
            ASSERT_EQ(links.add(LinkRecord{id, client}), StoreCode::Ok);
    }

    // Arguments are tasks, items and links. After addTasksWithItemsAndLinks they stand at 2, 4 and
    // 3, and a failed operation must leave exactly these numbers.
    void expectCounts(std::int64_t t, std::int64_t i, std::int64_t l) {
        EXPECT_EQ(tasks.count(), t);
        EXPECT_EQ(items.count(), i);
        EXPECT_EQ(links.count(), l);
    }

    ScriptedPrompter prompter;
    RelationRules rules{this->store, prompter};
    Table<ScheduleRecord> tasks{this->store};
    Table<ScriptingRecord> items{this->store};
    Table<LinkRecord> links{this->store};
};
using RelationRulesTest = RelationRulesOn<BackendStoreFixture>;
using RelationRulesOnAnyStore = BackendStoreFixture;

TEST_P(RelationRulesTest, DeletingATaskRemovesItsScriptItemsAndLinks) {
    addTasksWithItemsAndLinks();
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {1}), StoreCode::Ok);
    EXPECT_EQ(rules.DeleteRule(tasks), 0);
    expectCounts(1, 1, 1);
    EXPECT_EQ(items.get(ScriptingKey::KeyID, {2, 1}), StoreCode::Ok);
    EXPECT_EQ(links.get(LinkKey::KeySchedule, {2, 10}), StoreCode::Ok);
    EXPECT_TRUE(prompter.boxes().empty());
}

// A store that has never held script items or links: the rules create those tables
// before their transaction instead of failing inside it.
TEST_P(RelationRulesOnAnyStore, RulesOnAStoreWithoutTheChildTablesCreateThemAndSucceed) {
    ScriptedPrompter prompter;
    RelationRules rules(store, prompter);
    Table<ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), StoreCode::Ok);
    ASSERT_EQ(tasks.add(task(1, 80000, 1)), StoreCode::Ok);
    ASSERT_EQ(tasks.add(task(2, 80001, 1)), StoreCode::Ok);
    ASSERT_FALSE(store.tableExists(linkTable()));
    ASSERT_FALSE(store.tableExists(scriptingTable()));

    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {1}), StoreCode::Ok);
    EXPECT_EQ(rules.DeleteRule(tasks), 0) << store.capturedError().describe();
    EXPECT_FALSE(store.inTransaction());
    EXPECT_EQ(tasks.get(ScheduleKey::KeyID, {1}), StoreCode::NotFound);
    EXPECT_TRUE(store.tableExists(linkTable()));
    EXPECT_TRUE(store.tableExists(scriptingTable()));

    ASSERT_EQ(execSql(store, "DROP TABLE \"Link\"; DELETE FROM qv_tables WHERE name = 'Link'"),
              StoreCode::Ok);
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {2}), StoreCode::Ok);
    rules.RememberOldValues(tasks);
    tasks.record().ID = 7;
    EXPECT_EQ(rules.UpdateRule(tasks), 0) << store.capturedError().describe();
    EXPECT_FALSE(store.inTransaction());
    EXPECT_EQ(tasks.get(ScheduleKey::KeyID, {7}), StoreCode::Ok);
    EXPECT_EQ(tasks.count(), 1);
    EXPECT_TRUE(store.tableExists(linkTable()));
    EXPECT_TRUE(prompter.boxes().empty());
}

// One way for the deletion of task 1 to break off. The warning's name for a table can differ from
// its SQL name: "Script" is shown as Scripting and "s" as Schedule.
struct InjectedFailure {
    const char* name;
    const char* trigger;  // makes one delete of the cascade fail
    const char* table;    // the table the delete-error warning names
};

// Failures staged with SQLite triggers.
class CascadeFailure : public RelationRulesOn<StoreFixture>,
                       public ::testing::WithParamInterface<InjectedFailure> {};

TEST_P(CascadeFailure, LeavesTaskItemsAndLinksAsTheyWere) {
    addTasksWithItemsAndLinks();
    ASSERT_EQ(execSql(store, GetParam().trigger), StoreCode::Ok);
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {1}), StoreCode::Ok);
    prompter.expect(kButtonOk, "Delete Operation Error");
    EXPECT_EQ(rules.DeleteRule(tasks), 1);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text,
              std::string("An error (injected failure (1811)) was experienced when attempting to "
                          "delete a record from the file ") +
                  GetParam().table + ".");
    EXPECT_FALSE(store.inTransaction());
    expectCounts(2, 4, 3);
    // The error was shown once and is not carried into the next warning.
    EXPECT_TRUE(store.capturedError().ok());
}

// Client 11 is on one of task 1's two links and Sequence 2 on one of its three items, so the
// cascade is stopped among the children. The last trigger has no WHEN and refuses the task's own
// row. The lambda turns `name` into the end of the test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryStep, CascadeFailure,
    ::testing::Values(
        InjectedFailure{"SecondLink",
                        "CREATE TRIGGER t BEFORE DELETE ON \"Link\" WHEN old.\"ClientID\" = 11 "
                        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END",
                        "Link"},
        InjectedFailure{"SecondItem",
                        "CREATE TRIGGER t BEFORE DELETE ON \"Script\" WHEN old.\"Sequence\" = 2 "
                        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END",
                        "Scripting"},
        InjectedFailure{"TheTask",
                        "CREATE TRIGGER t BEFORE DELETE ON \"s\" "
                        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END",
                        "Schedule"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(RelationRulesTest, ChangingATaskIdentityCarriesItsItemsAndLinksAlong) {
    addTasksWithItemsAndLinks();
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {1}), StoreCode::Ok);
    rules.RememberOldValues(tasks);
    tasks.record().ID = 7;
    EXPECT_EQ(rules.UpdateRule(tasks), 0);
    int seven = 0;
    items.set(ScriptingKey::KeyID, {7});
    while (items.next() == StoreCode::Ok && items.record().ID == 7) ++seven;
    EXPECT_EQ(seven, 3);
    EXPECT_EQ(links.get(LinkKey::KeySchedule, {7, 10}), StoreCode::Ok);
    EXPECT_EQ(links.get(LinkKey::KeySchedule, {7, 11}), StoreCode::Ok);
    EXPECT_EQ(links.get(LinkKey::KeySchedule, {1}), StoreCode::NotFound);
    expectCounts(2, 4, 3);
}

TEST_P(RelationRulesTest, CategoryInUseCannotBeDeletedOrRenamed) {
    Table<CategoriesRecord> categories(store);
    ASSERT_EQ(categories.open(), StoreCode::Ok);
    ASSERT_EQ(categories.add(CategoriesRecord{"Work"}), StoreCode::Ok);
    ASSERT_EQ(categories.add(CategoriesRecord{"Spare"}), StoreCode::Ok);
    auto t = task(1, 80000, 1);
    t.Category = "WORK";  // category names compare without regard to case
    ASSERT_EQ(tasks.add(t), StoreCode::Ok);

    ASSERT_EQ(categories.get(CategoriesKey::KeyCategory, {"Work"}), StoreCode::Ok);
    prompter.expect(kButtonOk, "Referential Integrity Delete Error");
    EXPECT_EQ(rules.DeleteRule(categories), 1);
    EXPECT_EQ(prompter.boxes().back().text,
              "This record is referenced from the file Schedule.  This record cannot be deleted "
              "while these references exist.");

    rules.RememberOldValues(categories);
    categories.record().Category = "Office";
    prompter.expect(kButtonOk, "Referential Integrity Update Error");
    EXPECT_EQ(rules.UpdateRule(categories), 1);
    EXPECT_EQ(prompter.boxes().back().text,
              "This record is referenced from the file Schedule.  Linking field(s) have been "
              "restricted from change and have been reset to original values.");
    EXPECT_EQ(categories.record().Category, "Work") << "the old name comes back";
    EXPECT_EQ(categories.get(CategoriesKey::KeyCategory, {"Office"}), StoreCode::NotFound);
    EXPECT_EQ(categories.count(), 3) << "General, which a new store holds, Work and Spare";

    // An unused category goes freely, and the restored record can still be saved.
    ASSERT_EQ(categories.get(CategoriesKey::KeyCategory, {"Spare"}), StoreCode::Ok);
    rules.RememberOldValues(categories);
    categories.record().Category = "Leisure";
    EXPECT_EQ(rules.UpdateRule(categories), 0);
    EXPECT_EQ(rules.DeleteRule(categories), 0);
    EXPECT_EQ(categories.count(), 2);
}

TEST_P(RelationRulesTest, ContactCategoryAndMessageInUseAreRestricted) {
    Table<ContactCategoriesRecord> groups(store);
    Table<ContactRecord> contacts(store);
    Table<MessagesRecord> messages(store);
    for (auto* t : {&groups.cursor(), &contacts.cursor(), &messages.cursor()})
        ASSERT_EQ(t->open(), StoreCode::Ok);
    ASSERT_EQ(groups.add(ContactCategoriesRecord{"Family"}), StoreCode::Ok);
    ContactRecord contact;
    contact.ClientID = 1;
    contact.LastName = "Smith";
    contact.ContactCategory = "Family";
    ASSERT_EQ(contacts.add(contact), StoreCode::Ok);
    MessagesRecord message;
    message.EmailID = 4;
    message.MailType = "Email";
    ASSERT_EQ(messages.add(message), StoreCode::Ok);
    ScriptingRecord sends;
    sends.ID = 1;
    sends.Sequence = 1;
    sends.Action = "Send Email";
    sends.EmailID = 4;
    ASSERT_EQ(items.add(sends), StoreCode::Ok);

    prompter.expect(kButtonOk, "Referential Integrity Delete Error");
    EXPECT_EQ(rules.DeleteRule(groups), 1);
    EXPECT_NE(prompter.boxes().back().text.find("from the file Contact."), std::string::npos);
    rules.RememberOldValues(groups);
    groups.record().ContactCategory = "Friends";
    prompter.expect(kButtonOk, "Referential Integrity Update Error");
    EXPECT_EQ(rules.UpdateRule(groups), 1);
    EXPECT_EQ(groups.record().ContactCategory, "Family");

    prompter.expect(kButtonOk, "Referential Integrity Delete Error");
    EXPECT_EQ(rules.DeleteRule(messages), 1);
    EXPECT_NE(prompter.boxes().back().text.find("from the file Scripting."), std::string::npos);
    rules.RememberOldValues(messages);
    messages.record().EmailID = 5;
    prompter.expect(kButtonOk, "Referential Integrity Update Error");
    EXPECT_EQ(rules.UpdateRule(messages), 1);
    EXPECT_EQ(messages.record().EmailID, 4);
    EXPECT_EQ(messages.get(MessagesKey::KeyEmailID, {4}), StoreCode::Ok);

    // Deleting the contact cascades to its links only.
    ASSERT_EQ(links.add(LinkRecord{9, 1}), StoreCode::Ok);
    ASSERT_EQ(links.add(LinkRecord{9, 2}), StoreCode::Ok);
    EXPECT_EQ(rules.DeleteRule(contacts), 0);
    EXPECT_EQ(links.count(), 1);
    EXPECT_EQ(links.get(LinkKey::KeyClient, {2, 9}), StoreCode::Ok);
}

TEST_P(RelationRulesTest, TransactionThatCannotBeginWithinTwoSecondsIsReported) {
    addTasksWithItemsAndLinks();
    Store other;
    ASSERT_EQ(other.open(location(), StoreFileKind::Main), StoreCode::Ok);
    ASSERT_EQ(other.beginTransaction({&scheduleTable()}), StoreCode::Ok);
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {1}), StoreCode::Ok);
    prompter.expect(kButtonOk, "Transaction Framing Error");
    EXPECT_EQ(rules.DeleteRule(tasks), 1);
    EXPECT_EQ(prompter.boxes().back().text.substr(0, 8), "Error: (");
    EXPECT_NE(prompter.boxes().back().text.find(
                  ") attempting to frame the delete transaction on Schedule.  Delete transaction "
                  "cancelled."),
              std::string::npos)
        << prompter.boxes().back().text;
    ASSERT_EQ(other.rollback(), StoreCode::Ok);
    expectCounts(2, 4, 3);
}

QV_ON_EVERY_BACKEND(RelationRulesTest);
QV_ON_EVERY_BACKEND(RelationRulesOnAnyStore);

}  // namespace
}  // namespace qv::test
