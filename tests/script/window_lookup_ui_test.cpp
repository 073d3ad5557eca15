// The window lookup list and form on a real store, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include "modal_driver.h"
#include "script/ui/window_lookup_windows.h"
#include "scripted_prompter.h"
#include "store/store.h"
#include "temp_folder.h"

namespace qv {
namespace {

class WindowLookupUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        Table<WindowLookupRecord> rows(store);
        ASSERT_EQ(rows.open(), StoreCode::Ok);
        ASSERT_EQ(rows.add({"Untitled - Notepad", dateFromYmd(2026, 3, 1), 100}), StoreCode::Ok);
        ASSERT_EQ(rows.add({"Calculator", dateFromYmd(2026, 5, 1), 100}), StoreCode::Ok);
    }

    static QStringList titles(const BrowseWindowLookup& browse) {
        QStringList out;
        for (int i = 0; i < browse.list()->topLevelItemCount(); ++i) {
            out << browse.list()->topLevelItem(i)->text(0);
        }
        return out;
    }

    // Answers the next form: sets each title in turn and presses Ok (a refused Ok leaves the
    // form open for the next title). The test fails at once when no form comes while the
    // answer is held.
    static test::ModalAnswer fillNextForm(QStringList titlesToTry, QString* caption = nullptr) {
        return test::whenModal<UpdateWindowLookup>(
            [titlesToTry, caption](UpdateWindowLookup* form) {
                if (caption) *caption = form->windowTitle();
                for (const QString& title : titlesToTry) {
                    form->titleEntry()->setText(title);
                    form->ok();
                }
            });
    }

    test::TempFolder folder;
    Store store;
    test::ScriptedPrompter prompter;
    ManualClock clock{dateFromYmd(2026, 12, 14), 4000000};
};

TEST_F(WindowLookupUiTest, ListsInBothOrders) {
    BrowseWindowLookup browse(store, prompter, clock);
    EXPECT_EQ(browse.windowTitle(), "Browse the Window Lookup File");
    EXPECT_EQ(titles(browse), (QStringList{"Calculator", "Untitled - Notepad"}));
    browse.tabs()->setCurrentIndex(1);
    EXPECT_EQ(titles(browse), (QStringList{"Untitled - Notepad", "Calculator"}));
    EXPECT_EQ(browse.tabs()->tabText(1), "By Date");
}

TEST_F(WindowLookupUiTest, AddRefusesADuplicateTitleThenStoresTheNewOne) {
    BrowseWindowLookup browse(store, prompter, clock);
    prompter.expect(kButtonOk, "Duplicate Key Error");
    QString caption;
    {
        const auto filled = fillNextForm({"Calculator", "Terminal"}, &caption);
        browse.addRow();
    }
    EXPECT_EQ(caption, "Update the WindowLookup File");
    EXPECT_TRUE(prompter.allAnswersUsed());
    EXPECT_EQ(titles(browse), (QStringList{"Calculator", "Terminal", "Untitled - Notepad"}));
    Table<WindowLookupRecord> rows(store);
    ASSERT_EQ(rows.open(), StoreCode::Ok);
    ASSERT_EQ(rows.get(WindowLookupKey::KeyTitle, {std::string("Terminal")}), StoreCode::Ok);
    EXPECT_EQ(rows.record().Date, clock.today());
}

TEST_F(WindowLookupUiTest, EditChangesAndDeleteAsksFirst) {
    BrowseWindowLookup browse(store, prompter, clock);
    browse.list()->setCurrentItem(browse.list()->topLevelItem(1));
    QString caption;
    {
        const auto filled = fillNextForm({"Untitled - Editor"}, &caption);
        browse.editRow();
    }
    EXPECT_EQ(caption, "Changing a WindowLookup Record");
    EXPECT_EQ(titles(browse), (QStringList{"Calculator", "Untitled - Editor"}));

    browse.list()->setCurrentItem(browse.list()->topLevelItem(0));
    prompter.expect(kButtonCancel, "Confirm Delete");
    browse.deleteRow();
    EXPECT_EQ(titles(browse).size(), 2);
    prompter.expect(kButtonOk, "Confirm Delete");
    browse.deleteRow();
    EXPECT_EQ(titles(browse), (QStringList{"Untitled - Editor"}));
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
