// The window lookup list and form on a real store, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

#include "core/pictures.h"
#include "modal_driver.h"
#include "script/ui/window_lookup_windows.h"
#include "scripted_prompter.h"
#include "store/store.h"
#include "store/table.h"
#include "store/table_catalog.h"
#include "store_sql.h"
#include "temp_folder.h"

namespace qv {
namespace {

// Drives the window lookup list and its update form against a real store in a temporary folder,
// with a scripted prompter answering the message boxes and a manual clock supplying today's date.
// The fixture seeds two titles whose alphabetical order is the reverse of their date order, so the
// two tabs can be told apart. Tests open the list through openList, read its rows back through
// titles, and arm fillNextForm before the click that brings up a form. The open-failure test
// builds its own store, because the fixture's already holds a working lookup table.
class WindowLookupUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        Table<WindowLookupRecord> rows(store);
        ASSERT_EQ(rows.open(), StoreCode::Ok);
        ASSERT_EQ(rows.add({"Untitled - Notepad", dateFromYmd(2026, 3, 1), 100}), StoreCode::Ok);
        ASSERT_EQ(rows.add({"Calculator", dateFromYmd(2026, 5, 1), 100}), StoreCode::Ok);
    }
    void TearDown() override {
        // Objects released with deleteLater wait for an event loop, and none runs between tests.
        // Delivering the deferred deletes here destroys them while the store, prompter and clock
        // members still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<RecordListWindow> openList() {
        auto list = WindowLookupList(store, prompter, clock);
        // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns
        // void.
        EXPECT_EQ(list->open(), StoreCode::Ok);
        list->resize(620, 420);
        list->show();
        return list;
    }
    static QStringList titles(const RecordListWindow& browse) {
        QStringList out;
        // Covers only the rows the model holds at the moment, which is the whole table just as
        // long as it fits on one page.
        for (int row = 0; row < browse.model()->rows(); ++row)
            out << browse.model()->cellText(row, 0);
        return out;
    }

    // Answers the next form: sets each title in turn and presses Ok (a refused Ok leaves the
    // form open for the next title). The test fails at once when no form comes while the
    // answer is held.
    static test::ModalAnswer fillNextForm(QStringList titlesToTry, QString* caption = nullptr) {
        // The lambda runs after this function has returned, so it copies the titles. The caption
        // is a bare pointer: the caller's string must outlive the answer.
        return test::whenModal<UpdateWindowLookup>(
            [titlesToTry, caption](UpdateWindowLookup* form) {
                if (caption) *caption = form->windowTitle();
                // The loop does not look at whether Ok closed the form, so only the last title
                // should be one that the form accepts.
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
    auto browse = openList();
    EXPECT_EQ(browse->windowTitle(), "Browse the Window Lookup File");
    EXPECT_EQ(titles(*browse), (QStringList{"Calculator", "Untitled - Notepad"}));
    // By date the Notepad row (1 March) comes before Calculator (1 May), the reverse of the title
    // order.
    browse->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(titles(*browse), (QStringList{"Untitled - Notepad", "Calculator"}));
    EXPECT_EQ(browse->tabBar()->tabText(0), "Title");
    EXPECT_EQ(browse->tabBar()->tabText(1), "By Date");
    QStringList buttons;
    // The joined string pins captions, mnemonics and child order together, so adding, renaming or
    // reordering a button fails here.
    for (QPushButton* b : browse->findChildren<QPushButton*>()) buttons << b->text();
    EXPECT_EQ(buttons.join(","), "&Add,&Edit,&Delete,Cl&ose");
    // The date tab is still selected, so row 0 is the Notepad row, seeded with 1 March 2026 and
    // time 100.
    EXPECT_EQ(browse->model()->cellText(0, 1).toStdString(),
              formatDatePicture(dateFromYmd(2026, 3, 1), "d3"));
    EXPECT_EQ(browse->model()->cellText(0, 2).toStdString(), formatTimePicture(100, "t3"));
}

TEST_F(WindowLookupUiTest, AddRefusesADuplicateTitleThenStoresTheNewOne) {
    auto browse = openList();
    // Queued before the click, because the box comes up while click() is still running the modal
    // form.
    prompter.expect(kButtonOk, "Duplicate Key Error");
    QString caption;
    {
        // "Calculator" is already stored, so its Ok uses up the queued box and leaves the form
        // open; "Terminal" then goes through. The braces keep the answer alive until click() has
        // returned.
        const auto filled = fillNextForm({"Calculator", "Terminal"}, &caption);
        browse->button("&Add")->click();
    }
    EXPECT_EQ(caption, "Update the WindowLookup File");
    EXPECT_TRUE(prompter.allAnswersUsed());
    EXPECT_EQ(titles(*browse), (QStringList{"Calculator", "Terminal", "Untitled - Notepad"}));
    // A separate table on the same store checks the stored row itself, not only what the list
    // displays.
    Table<WindowLookupRecord> rows(store);
    ASSERT_EQ(rows.open(), StoreCode::Ok);
    ASSERT_EQ(rows.get(WindowLookupKey::KeyTitle, {std::string("Terminal")}), StoreCode::Ok);
    // The test types nothing but a title, so the date has to come from the clock handed to the
    // list.
    EXPECT_EQ(rows.record().Date, clock.today());
    EXPECT_EQ(browse->highlightedRecord<WindowLookupRecord>()->Title, "Terminal");
}

TEST_F(WindowLookupUiTest, EditChangesAndDeleteAsksFirst) {
    auto browse = openList();
    // In title order row 1 is "Untitled - Notepad", the record the edit renames.
    browse->view()->selectRow(1);
    QString caption;
    {
        const auto filled = fillNextForm({"Untitled - Editor"}, &caption);
        browse->button("&Edit")->click();
    }
    EXPECT_EQ(caption, "Changing a WindowLookup Record");
    EXPECT_EQ(titles(*browse), (QStringList{"Calculator", "Untitled - Editor"}));

    browse->view()->selectRow(0);
    // The second delete follows without a new selectRow, so it also shows that cancelling left
    // Calculator highlighted: that is the row gone at the end.
    prompter.expect(kButtonCancel, "Confirm Delete");
    browse->button("&Delete")->click();
    EXPECT_EQ(titles(*browse).size(), 2);
    prompter.expect(kButtonOk, "Confirm Delete");
    browse->button("&Delete")->click();
    EXPECT_EQ(titles(*browse), (QStringList{"Untitled - Editor"}));
    EXPECT_TRUE(prompter.allAnswersUsed());
}

// A lookup table that cannot be opened is said as every list says it, and no list comes up.
TEST(WindowLookupOpenFailure, TheListWarnsWithTheErrorAndDoesNotOpen) {
    test::TempFolder folder;
    Store store;
    ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
    // A view occupying the table's name, without the table's columns, makes opening the lookup
    // table fail while the store itself stays open.
    ASSERT_EQ(
        execSql(store, "CREATE VIEW \"" + windowLookupTable().containerName + "\" AS SELECT 1"),
        StoreCode::Ok);
    test::ScriptedPrompter prompter;
    ManualClock clock{dateFromYmd(2026, 12, 14), 4000000};
    prompter.expect(kButtonOk, "Record Retrieval Error");
    BrowseWindowLookup(store, prompter, clock, nullptr);  // returns at once: no modal list
    // ASSERT, because the next line indexes the first box.
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_NE(prompter.boxes()[0].text.find("from the WindowLookup file"), std::string::npos);
    EXPECT_TRUE(prompter.allAnswersUsed());
}

// More titles than a page holds: the list reads one page at a time, pages down to the end,
// and typing a title's first letters brings it onto the page.
TEST_F(WindowLookupUiTest, PagesAndLocatesByTypingOverMoreTitlesThanAPage) {
    Table<WindowLookupRecord> rows(store);
    ASSERT_EQ(rows.open(), StoreCode::Ok);
    // The zero padding makes alphabetical order equal numeric order, "Window 009" before "Window
    // 010". With the two seeded rows the table holds 302.
    for (int i = 0; i < 300; ++i) {
        char title[32];
        std::snprintf(title, sizeof title, "Window %03d", i);
        ASSERT_EQ(rows.add({title, dateFromYmd(2026, 6, 1), 100 + i}), StoreCode::Ok);
    }
    auto browse = openList();
    RecordListModel& model = *browse->model();
    const int page = model.pageSize();
    ASSERT_GT(page, 2);
    // A page under 100 rows guarantees that "Window 250" lies beyond the first page, so finding it
    // takes another read.
    ASSERT_LT(page, 100);
    EXPECT_EQ(model.rows(), page);  // one page read, not the whole table
    EXPECT_FALSE(model.atEnd());
    EXPECT_EQ(model.cellText(0, 0), "Calculator");

    // The events carry text but key code 0, so locating has to work from the text. The letters add
    // up to the prefix "Window 25", which fits 250 to 259, and the first of these in title order
    // is highlighted.
    for (const char* typed : {"W", "i", "n", "d", "o", "w", " ", "2", "5"}) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(typed));
        QApplication::sendEvent(browse->view()->table(), &key);
    }
    const auto* found = browse->highlightedRecord<WindowLookupRecord>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Title, "Window 250");
    EXPECT_EQ(model.rows(), page);

    // "Window 299" is the last title of all, since "W" sorts after the "U" of the seeded Notepad
    // row.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(browse->view()->table(), &end);
    EXPECT_TRUE(model.atEnd());
    EXPECT_EQ(browse->highlightedRecord<WindowLookupRecord>()->Title, "Window 299");
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    // Widgets cannot be created without a QApplication, so it exists before the first test and
    // until the last one has returned.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
