// Setup's "Store" group attaching a folder to a database of its own on the test run's
// PostgreSQL server: the folder then uses it, and the records of its file are copied there
// when the user says so (never over records the server already holds).
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "pg_test_database.h"
#include "scripted_prompter.h"
#include "shell/ui/setup_store_group.h"
#include "store/store_attachment.h"
#include "store/table.h"
#include "temp_folder.h"

namespace qv {
namespace {

std::int64_t tasksIn(const StoreLocation& location) {
    Store store;
    if (store.open(location, StoreFileKind::Main) != StoreCode::Ok) return -1;
    if (!store.tableExists(scheduleTable())) return 0;
    Table<ScheduleRecord> tasks(store);
    return tasks.open() == StoreCode::Ok ? tasks.count() : -1;
}

TEST(SetupStoreServer, AttachingOffersToCopyTheFilesRecordsToTheServer) {
    test::PgTestDatabase database;
    ASSERT_TRUE(database.ok()) << database.error();
    test::TempFolder folder;
    {
        Store file;
        ASSERT_EQ(file.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        Table<ScheduleRecord> tasks(file);
        ASSERT_EQ(tasks.open(), StoreCode::Ok);
        for (std::int32_t id = 1; id <= 3; ++id) {
            ScheduleRecord task;
            task.ID = id;
            task.Description = "Task " + std::to_string(id);
            ASSERT_EQ(tasks.add(task), StoreCode::Ok);
        }
    }
    test::ScriptedPrompter prompter;
    SetupStoreGroup group(folder.path(), nullptr, prompter, nullptr);
    const auto attach = [&] {
        group.serverField()->setText(QString::fromStdString(database.connection()));
        QTest::mouseClick(group.attachButton(), Qt::LeftButton);
    };
    prompter.expect(kButtonOk, "Quillvane");   // attached
    prompter.expect(kButtonYes, "Quillvane");  // copy the file's records?
    prompter.expect(kButtonOk, "Quillvane");   // copied
    attach();
    ASSERT_TRUE(prompter.allAnswersUsed());
    ASSERT_EQ(prompter.boxes().size(), 3u);
    EXPECT_EQ(prompter.boxes()[2].text.rfind("Copied ", 0), 0u) << prompter.boxes()[2].text;
    EXPECT_EQ(readStoreAttachment(folder.path()).server, database.connection());
    EXPECT_EQ(group.serverField()->text(), "");
    EXPECT_NE(group.inUse()->text().indexOf("on a PostgreSQL server"), -1);
    EXPECT_EQ(tasksIn(storeLocationOf(folder.path(), nullptr)), 3);

    // Again: the server's store now holds records, and nothing is copied over them.
    prompter.clear();
    prompter.expect(kButtonOk, "Quillvane");
    prompter.expect(kButtonYes, "Quillvane");
    prompter.expect(kButtonOk, "Quillvane");
    attach();
    ASSERT_EQ(prompter.boxes().size(), 3u);
    EXPECT_EQ(prompter.boxes()[2].text.rfind("Nothing was copied: ", 0), 0u)
        << prompter.boxes()[2].text;
    EXPECT_EQ(tasksIn(storeLocationOf(folder.path(), nullptr)), 3);
}

}  // namespace
}  // namespace qv
