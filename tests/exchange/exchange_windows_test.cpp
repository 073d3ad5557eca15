// The export, import and synchronisation windows on Qt's offscreen platform, over real files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "exchange/ui/export_fields_window.h"
#include "exchange/ui/import_fields_window.h"
#include "exchange/ui/picture_question.h"
#include "exchange/ui/synchronize_window.h"
#include "file_text.h"
#include "scripted_prompter.h"
#include "store/open_table.h"
#include "store/table_catalog.h"
#include "store_fixture.h"

namespace qv {
namespace {

using qv::test::readFile;

// A chooser that hands out the queued answers.
FileChooser queuedChooser(std::vector<QString>* answers, std::vector<QString>* titles) {
    // Saving and opening draw on the same queue and log to the same list, so answers must be
    // queued in the order the questions come. The chooser keeps bare pointers, so both vectors
    // must outlive any window that holds it.
    FileChooser chooser;
    auto take = [answers, titles](const QString& title) {
        titles->push_back(title);
        // The title is logged before this check, so a question without a queued answer still
        // leaves its trace. The null string is what Qt's own file dialogs return when the user
        // cancels.
        if (answers->empty()) return QString();
        QString next = answers->front();
        answers->erase(answers->begin());
        return next;
    };
    chooser.save = [take](QWidget*, const QString& title, const QString&, const QString&) {
        return take(title);
    };
    chooser.open = [take](QWidget*, const QString& title, const QString&) { return take(title); };
    return chooser;
}

// The fixture starts with two tasks in the store, and the record counts in the tests build on that
// number. The queue and the title list are members, so they outlive the windows created inside a
// test body.
class ExchangeWindows : public test::StoreFixture {
  protected:
    void SetUp() override {
        // The base class goes first because the table below works on its store.
        test::StoreFixture::SetUp();
        Table<TodoRecord> todo(store);
        ASSERT_TRUE(OpenTable(todo, prompter).ok());
        // The first text contains quotation marks so that the export has to double them.
        for (const char* text : {"Call \"Bob\"", "Pay rent"}) {
            TodoRecord r;
            r.ToDo = text;
            r.Category = "Home";
            r.Priority = 2;
            ASSERT_EQ(todo.add(r), StoreCode::Ok);
        }
    }
    test::ScriptedPrompter prompter;
    std::vector<QString> answers;
    std::vector<QString> titles;
};

TEST_F(ExchangeWindows, ExportWindowChoosesOrdersAndWrites) {
    ExportFieldsWindow w(store, prompter, delimitedOperation(DelimitedTable::Todo),
                         queuedChooser(&answers, &titles));
    EXPECT_EQ(w.windowTitle(), "Choose Fields for Export...");
    EXPECT_EQ(w.allFields()->count(), 8);
    // OK with nothing chosen stays in the window with the message.
    prompter.expect(kButtonOk, "No Fields Selected for Export!");
    // The empty title list afterwards shows that the refusal comes before any file is asked for.
    w.accept();
    EXPECT_TRUE(titles.empty());

    // The lower row goes first. Adding a field takes it out of this list, so removing row 3 leaves
    // row 1 where it was; in the opposite order the rows below would have moved up by one.
    w.allFields()->setCurrentRow(3);  // TDO:ToDo
    w.button("&Add ->")->click();
    w.allFields()->setCurrentRow(1);  // TDO:Priority
    w.button("&Add ->")->click();
    EXPECT_EQ(w.pictureEntry()->text(), "@n2");
    // The column just added is still the selected one, so this moves the priority ahead of the
    // text without a click in the list of chosen fields.
    w.button("Shift &Up")->click();
    ASSERT_EQ(w.chosenColumns().size(), 2U);
    EXPECT_EQ(w.chosenColumns()[0].field, "TDO:Priority");
    EXPECT_EQ(w.chosenColumns()[1].field, "TDO:ToDo");
    EXPECT_EQ(w.allFields()->count(), 6);
    w.headerBox()->setChecked(true);

    const std::string path = folder.file("todo.csv");
    // The answer is needed by this second accept, because the refused one never reached the
    // chooser.
    answers.push_back(QString::fromStdString(path));
    w.accept();
    EXPECT_EQ(titles.back(), "Export File");
    // The header names and the text are quoted, the number is not, and the marks around Bob are
    // doubled. The columns follow the chosen order, not that of the list of all fields.
    EXPECT_EQ(readFile(path),
              "\"TDO:Priority\",\"TDO:ToDo\"\n2,\"Call \"\"Bob\"\"\"\n2,\"Pay rent\"\n");
}

TEST(PictureQuestionTest, RefusesPicturesWithoutTheSign) {
    test::ScriptedPrompter prompter;
    PictureQuestion q(prompter, "@s20");
    EXPECT_EQ(q.windowTitle(), "Enter Picture...");
    EXPECT_EQ(q.entry()->maxLength(), 30);
    q.entry()->setText("d6");
    // The expected box is queued before accept, which shows it and needs its answer during the
    // call.
    prompter.expect(kButtonOk, "Invalid Picture!");
    q.accept();
    EXPECT_EQ(prompter.boxes().back().text, "Pictures must begin with \"@\"");
    // A refused entry leaves the result empty, and the same question can be corrected and accepted
    // again, as the next lines do.
    EXPECT_TRUE(q.picture().isEmpty());
    q.entry()->setText("@d6");
    q.accept();
    EXPECT_EQ(q.picture(), "@d6");
}

TEST_F(ExchangeWindows, ImportWindowAsksAgainForAnEmptyFileThenAssignsAndImports) {
    const std::string empty = folder.file("empty.csv");
    // Opening and closing the stream at once creates a file of zero bytes.
    std::ofstream(empty).close();
    const std::string good = folder.file("in.csv");
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the window reads it.
    std::ofstream(good) << "\"TDO:ToDo\",\"TDO:Priority\",\"TDO:CompletionDate\"\n"
                           "\"Water plants\",7,\"DEC 15,2026\"\n\"Read\",1,\"\"\n";
    // The empty file is refused with a message and the chooser is asked again, so one call uses up
    // both answers and logs the title twice.
    answers = {QString::fromStdString(empty), QString::fromStdString(good)};
    prompter.expect(kButtonOk, "Attention!");
    // The window has no parent that would delete it, so the unique_ptr takes it over. The result
    // can be null, hence the check before its first use.
    std::unique_ptr<ImportFieldsWindow> w(
        OpenImportWindow(store, prompter, delimitedOperation(DelimitedTable::Todo),
                         queuedChooser(&answers, &titles), nullptr));
    ASSERT_TRUE(w);
    EXPECT_EQ(prompter.boxes().back().text, "That file is empty!  Please pick another file.");
    EXPECT_EQ(titles, (std::vector<QString>{"Import File", "Import File"}));
    EXPECT_EQ(w->windowTitle(), "Assign fields for Import...");
    ASSERT_EQ(w->columnList()->topLevelItemCount(), 3);
    // Columns are named by position counted from 1, so index 1 is Field_2. Its header is quoted
    // text, but the values 7 and 1 below are unquoted, and the column counts as numeric.
    EXPECT_EQ(w->columnList()->topLevelItem(1)->text(0), "Field_2");
    EXPECT_EQ(w->columnList()->topLevelItem(1)->text(1), "Numeric");
    // The third column shows the value from the current record, which is still the header line
    // here.
    EXPECT_EQ(w->columnList()->topLevelItem(0)->text(2), "TDO:ToDo");

    prompter.expect(kButtonOk, "No Fields Selected for Import!");
    w->accept();
    // Fields are paired by the names in the header line, not by position: the first column of the
    // file goes to target row 3 and the second to row 1.
    w->button("A&uto")->click();
    EXPECT_EQ(w->targetList()->topLevelItem(3)->text(2), "Field_1");  // TDO:ToDo
    EXPECT_EQ(w->targetList()->topLevelItem(1)->text(2), "Field_2");  // TDO:Priority
    // The date column now reads dates as the export writes them.
    EXPECT_EQ(w->columnList()->topLevelItem(2)->text(1), "@d3");
    // Selecting a target selects its column.
    w->targetList()->setCurrentItem(w->targetList()->topLevelItem(1));
    EXPECT_EQ(w->columnList()->currentIndex().row(), 1);
    // The file has three records with the header counted as the first, so two steps lead to the
    // last one, where the button is disabled.
    w->button("&Next")->click();
    w->button("&Next")->click();
    EXPECT_EQ(w->recordNumber()->text(), "3");
    EXPECT_FALSE(w->button("&Next")->isEnabled());

    // With this box checked the header line is not imported as a task, so two of the three records
    // are added.
    w->stripBox()->setChecked(true);
    w->accept();
    EXPECT_EQ(w->imported(), 2U);
    Table<TodoRecord> todo(store);
    ASSERT_EQ(todo.open(), StoreCode::Ok);
    ASSERT_EQ(todo.get(TodoKey::KeyToDo, {std::string("Water plants")}), StoreCode::Ok);
    EXPECT_EQ(todo.record().Priority, 7);
    // The text "DEC 15,2026" became a real date through the picture that the date column was given
    // above.
    EXPECT_EQ(todo.record().CompletionDate, dateFromYmd(2026, 12, 15));
    // Two tasks come from the fixture and two from the file.
    EXPECT_EQ(todo.count(), 4);
}

TEST_F(ExchangeWindows, SynchronizeSendsAndReceivesThroughTheChosenFile) {
    // The window updates this string when a file is chosen. It starts with a different path, so
    // the later comparison proves the change.
    std::string remembered = folder.file("SyncSch.syn");
    const std::string path = folder.file("move.SYN");
    answers.push_back(QString::fromStdString(path));
    SynchronizeWindow w(store, prompter, remembered, queuedChooser(&answers, &titles));
    EXPECT_EQ(w.windowTitle(), "Synchronize");
    // The click does the whole transfer before it returns, so the result can be checked at once
    // without running an event loop.
    w.sendButton()->click();
    EXPECT_EQ(titles.back(), "File to Send to...");
    EXPECT_EQ(remembered, path);
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // The folder is declared before the store that lives in it. Locals are destroyed in reverse
    // order, so the store goes before its folder.
    test::TempFolder other;
    Store second;
    ASSERT_EQ(second.open(mainStorePath(other.path()), StoreFileKind::Main), StoreCode::Ok);
    SynchronizeWindow r(second, prompter, remembered, queuedChooser(&answers, &titles));
    // Queuing the answer after the window is built works because the chooser looks into the vector
    // at the moment of the click.
    answers.push_back(QString::fromStdString(path));
    r.receiveButton()->click();
    EXPECT_EQ(titles.back(), "File to Receive from...");
    Table<TodoRecord> todo(second);
    ASSERT_EQ(todo.open(), StoreCode::Ok);
    // The second store had no tasks of its own, so both come from the file the first store sent.
    EXPECT_EQ(todo.count(), 2);
}

}  // namespace
}  // namespace qv
