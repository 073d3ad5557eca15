// Setup's "Store" group on a real data folder: it says which store the folder uses, refuses
// a server it cannot open (the folder stays as it was) and returns an attached folder to its
// file.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "core/ini_file.h"
#include "scripted_prompter.h"
#include "shell/ui/setup_store_group.h"
#include "store/store_attachment.h"
#include "temp_folder.h"

namespace qv {
namespace {

class SetupStoreGroupTest : public ::testing::Test {
  protected:
    test::TempFolder folder;
    test::ScriptedPrompter prompter;
};

TEST_F(SetupStoreGroupTest, AServerThatCannotBeOpenedLeavesTheFolderAsItWas) {
    SetupStoreGroup group(folder.path(), nullptr, prompter, nullptr);
    EXPECT_EQ(group.inUse()->text().toStdString(),
              "This folder uses its own file " + folder.file("QV97") + ".");
    EXPECT_FALSE(group.attachButton()->isEnabled());
    EXPECT_FALSE(group.detachButton()->isEnabled());

    for (const char* bad : {"postgresql://ann@127.0.0.1:1/schedule", "not a server",
                            "postgresql://ann:hunter2@127.0.0.1:1/schedule"}) {
        SCOPED_TRACE(bad);
        prompter.clear();
        group.serverField()->setText(bad);
        ASSERT_TRUE(group.attachButton()->isEnabled());
        prompter.expect(kButtonOk, "Quillvane");
        QTest::mouseClick(group.attachButton(), Qt::LeftButton);
        ASSERT_EQ(prompter.boxes().size(), 1u);
        const std::string& text = prompter.boxes()[0].text;
        EXPECT_EQ(text.rfind("The folder stays as it was: ", 0), 0u) << text;
        EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
        EXPECT_FALSE(std::filesystem::exists(storeSettingsPath(folder.path())));
        EXPECT_EQ(group.inUse()->text().toStdString(),
                  "This folder uses its own file " + folder.file("QV97") + ".");
    }
}

TEST_F(SetupStoreGroupTest, AnAttachedFolderIsShownAndReturnedToItsFile) {
    IniFile(storeSettingsPath(folder.path()))
        .writeString("Store", "Server", "postgresql://ann@db.example/schedule");
    SetupStoreGroup group(folder.path(), nullptr, prompter, nullptr);
    EXPECT_EQ(group.inUse()->text(),
              "This folder uses the database postgresql://ann@db.example/schedule on a "
              "PostgreSQL server.");
    ASSERT_TRUE(group.detachButton()->isEnabled());
    prompter.expect(kButtonOk, "Quillvane");
    QTest::mouseClick(group.detachButton(), Qt::LeftButton);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_NE(prompter.boxes()[0].text.find("next time Quillvane starts"), std::string::npos);
    EXPECT_FALSE(readStoreAttachment(folder.path()).attached());
    EXPECT_EQ(group.inUse()->text().toStdString(),
              "This folder uses its own file " + folder.file("QV97") + ".");
    EXPECT_FALSE(group.detachButton()->isEnabled());
}

}  // namespace
}  // namespace qv
