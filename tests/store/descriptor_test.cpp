// The descriptors against the documented layouts: record lengths, one member per field, and
// the synchronisation copies' names.
#include <gtest/gtest.h>

#include <set>

#include "store/table_catalog.h"

namespace qv::test {
namespace {

// Compares the table descriptors with fixed facts: the sum of the field widths with a record
// length, the member offsets with each other, and the names of the synchronisation copies with
// exact strings. The tests only read the descriptors and need no store. A wrong width, two columns
// bound to one member or a mistyped name therefore shows up here.
TEST(Descriptors, FieldWidthsAddUpToTheDocumentedRecordLengths) {
    std::pair<const TableDescriptor*, int> documented[] = {
        {&scheduleTable(), 1080}, {&scriptingTable(), 2003}, {&todoTable(), 152},
        {&contactTable(), 394},   {&clipboardTable(), 89},   {&messagesTable(), 2214}};
    for (auto [table, length] : documented) {
        int sum = 0;
        for (const auto& f : table->fields) sum += f.width;
        EXPECT_EQ(sum, length) << table->name;
    }
}

TEST(Descriptors, EveryFieldAndMemoHasAMemberOfItsOwn) {
    std::vector<const TableDescriptor*> all = mainStoreTables();
    for (auto* t : syncFileTables()) all.push_back(t);
    for (auto* t : {&tagFileTable(), &tagFilePTable(), &scriptLineLayout()}) all.push_back(t);
    for (const TableDescriptor* t : all) {
        // One set per table, shared by fields and memos: insert() reports false for an offset
        // already taken, so a memo cannot reuse a field's member either.
        std::set<std::size_t> offsets;
        for (const auto& f : t->fields) {
            EXPECT_TRUE(offsets.insert(f.offset).second) << f.name;
            EXPECT_EQ(f.name, t->prefix + f.column);
        }
        for (const auto& m : t->memos) EXPECT_TRUE(offsets.insert(m.offset).second) << m.name;
        for (const auto& k : t->keys) {
            // rfind from position 0 can match only at the start, so this checks that the key's
            // name begins with the table's prefix.
            EXPECT_EQ(k.name.rfind(t->prefix, 0), 0u) << k.name;
            for (int c : k.components) EXPECT_GE(c, 0) << k.name;
        }
    }
}

TEST(Descriptors, SynchronisationCopiesKeepLayoutsUnderTheirOwnNames) {
    EXPECT_EQ(syncScheduleTable().containerName, "s");
    EXPECT_EQ(syncScheduleTable().fields[23].name, "SSCH:Date");
    EXPECT_EQ(syncScheduleTable().keys[static_cast<int>(ScheduleKey::KeyDateEnabled)].name,
              "SSCH:KeyDateEnabled");
    // The memos' prefix is spelled "SSch:" where the fields have "SSCH:", and the comparison is
    // exact.
    EXPECT_EQ(syncScheduleTable().memos[0].name, "SSch:Message");
    EXPECT_EQ(syncScriptingTable().containerName, "scr");
    ASSERT_EQ(syncScriptingTable().keys.size(), 1u);
    EXPECT_EQ(syncScriptingTable().keys[0].name, "SSCR:KeyID");
    EXPECT_EQ(syncTodoTable().containerName, "todo");
    EXPECT_EQ(syncTodoTable().memos[1].name, "STdo:Resolution");
    EXPECT_EQ(tableByName("synctodo"), &syncTodoTable());
    // The lookup is given in lower case and must still find the field; its index counts from 0.
    EXPECT_EQ(scheduleTable().fieldIndex("sch:advancewarndate"), 30);
}

}  // namespace
}  // namespace qv::test
