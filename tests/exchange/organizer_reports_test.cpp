// The To Do and contact reports on a real store file, offscreen: each report printed (to a
// PDF printer) or previewed (and saved from the preview) and read back with pdftotext; the
// preview question, the title window, the category filter, empty tables, a missing printer,
// and Cancel during the reading with its two questions.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>

#include "exchange/organizer_reports.h"
#include "exchange/report_run.h"
#include "exchange/ui/organizer_report_windows.h"
#include "exchange/ui/report_preview.h"
#include "exchange/ui/report_preview_window.h"
#include "modal_driver.h"
#include "pdf_text.h"
#include "platform/qt/progress_window.h"
#include "scripted_prompter.h"
#include "store/table.h"
#include "temp_folder.h"

namespace qv {
namespace {

using test::pdfText;

// Runs `act` on the next modal window of type W once it is up, behind the run's progress.
template <class W>
test::ModalAnswer onModal(std::type_identity_t<std::function<void(W*)>> act) {
    // W cannot be deduced from the argument, so callers name the window type and may pass a plain
    // lambda. Arm the answer before the call that opens the window, because that call does not
    // return until the window is closed.
    return test::whenModal<W>(act, test::ModalOrder::AfterOthers, std::chrono::seconds(4));
}

// Saves the preview's pages through its "Save as PDF…" and closes it.
test::ModalAnswer saveAndClosePreview() {
    return onModal<ReportPreviewWindow>([](ReportPreviewWindow* preview) {
        // Saving comes first, since the next action closes the window. Both actions are looked up
        // by their visible text, including the single ellipsis character.
        preview->action(QStringLiteral("Save as PDF…"))->trigger();
        preview->action(QStringLiteral("Exit (Cancel Print)"))->trigger();
    });
}

// Answers "Set Report Title" with `title` (nullopt: Cancel); `prefilled` receives what it
// showed.
test::ModalAnswer answerTitle(std::optional<QString> title, QString* prefilled = nullptr,
                              std::function<void()> then = {}) {
    // The captures are copies, but `prefilled` is a pointer: the caller's string has to outlive
    // the answer.
    return onModal<ReportTitleWindow>([=](ReportTitleWindow* window) {
        if (prefilled) *prefilled = window->entry()->text();
        // Runs while the title window is still open, so a test can arm the answer for the next
        // window before the report moves on to it.
        if (then) then();
        // No title and an empty title are different answers. The first cancels the window; the
        // second is entered and confirmed with OK, which the tests expect to give the default
        // title.
        if (!title) {
            window->reject();
            return;
        }
        window->entry()->setText(*title);
        window->okButton()->click();
    });
}

// A completion date of 0 means none. The priority is narrowed to eight bits; the tests stay within
// 1 to 10.
TodoRecord todo(int priority, const char* category, const char* text, bool done = false,
                Date completed = 0) {
    TodoRecord r;
    r.Priority = static_cast<std::uint8_t>(priority);
    r.Category = category;
    r.ToDo = text;
    r.Done = done ? 1 : 0;
    r.CompletionDate = completed;
    return r;
}

// Fills just what sorting and finding a contact need; the address, phone and web fields keep their
// defaults until a test sets them.
ContactRecord contact(int id, const char* last, const char* first, const char* category) {
    ContactRecord c;
    c.ClientID = id;
    c.LastName = last;
    c.FirstName = first;
    c.ContactCategory = category;
    return c;
}

class OrganizerReports : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.open(mainStorePath(folder.path()), StoreFileKind::Main), StoreCode::Ok);
        settings.DateFormat = "d19";  // 2026-12-10
        // Answers in place of the system, so the outcome does not depend on the printers installed
        // on the machine running the test.
        parts.printing.printerInstalled = [] { return true; };
        // Stands in for the print dialog: it turns the printer into a PDF writer for the test's
        // file and returns true, as a user's OK would.
        parts.printing.choosePrinter = [this](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        // The preview's save goes to the same path as printing, so printed() can read either
        // result.
        parts.printing.choosePdf = [this](QWidget*) { return pdf; };
    }
    // An answer that was expected but never asked for fails the test, so a question that
    // disappears from a report is noticed.
    void TearDown() override { EXPECT_TRUE(prompter.allAnswersUsed()); }

    template <class R>
    void add(const R& record) {
        Table<R> table(store);
        ASSERT_EQ(table.open(), StoreCode::Ok);
        ASSERT_EQ(table.add(record), StoreCode::Ok);
    }
    // Priorities go in as 7, 2, 5, 1, 9, so a report in the right order must have sorted them. The
    // Work category appears in three letter cases for the category filter.
    void addTodos() {
        add(todo(7, "Home", "Paint the fence"));
        add(todo(2, "Work", "File the quarterly report", true, dateFromYmd(2026, 12, 10)));
        add(todo(5, "work", "Order toner"));
        add(todo(1, "Home", "Call the plumber"));
        add(todo(9, "WORK", "Plan the offsite"));
    }
    // The PDF's text, failing the test when it was not written.
    QString printed() {
        // Uses EXPECT because ASSERT cannot be used in a function that returns a value; callers
        // then go on with an empty text.
        const QString text = pdfText(pdf);
        EXPECT_FALSE(text.isEmpty()) << "no PDF at " << pdf.toStdString();
        return text;
    }
    // Each search starts one character after the start of the previous match. A missing part gives
    // -1, which fails the comparison and lets the next search begin at the start of the text
    // again.
    static void expectInOrder(const QString& text, std::initializer_list<const char*> parts) {
        qsizetype at = -1;
        for (const char* part : parts) {
            const qsizetype next = text.indexOf(QString::fromUtf8(part), at + 1);
            EXPECT_GT(next, at) << part << " out of order in\n" << text.toStdString();
            at = next;
        }
    }

    test::TempFolder folder;
    Store store;
    test::ScriptedPrompter prompter;
    Settings settings;
    ManualClock clock{dateFromYmd(2026, 12, 14), timeFromHms(9, 30, 0)};
    // Built from the folder's path, so the folder has to be declared earlier.
    QString pdf = QString::fromStdString(folder.path()) + "/report.pdf";
    // Constructed from the store, prompter, settings and clock, which must therefore stay declared
    // above it.
    OrganizerReportParts parts{store, prompter, settings, clock};
};

TEST_F(OrganizerReports, ToDoByPriorityPrintsEveryItemInPriorityOrderUnderTheDefaultTitle) {
    addTodos();
    const std::string longText(
        "Gather the receipts of the year, sort them by month, give them to the accountant");
    add(todo(3, "Home", longText.c_str()));
    prompter.expect(kButtonNo, "Preview");
    // Confirms the title window with an empty entry, which leads to the default title. The
    // returned object is held in a variable for as long as the report runs.
    const auto answered = answerTitle(QString());
    EXPECT_EQ(PrintTodoList(parts), ReportRunResult::Printed);
    // One box, because the title window is a window of its own and does not go through the
    // prompter.
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "Do you wish to PREVIEW this Report?");
    EXPECT_EQ(prompter.boxes()[0].buttons, kButtonYes | kButtonNo | kButtonCancel);

    const QString text = printed();
    for (const char* expected :
         {"To Do List - By Priority", "Printed 2026-12-14", "Priority", "Category", "To Do", "Done",
          "Completion Date", "2026-12-10", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    // The long item has priority 3, so the expected sequence of priorities is 1, 2, 3, 5, 7, 9.
    expectInOrder(text, {"Call the plumber", "File the quarterly report", "Gather the receipts",
                         "Order toner", "Paint the fence", "Plan the offsite"});
    // The print date is in the footer, under the last item.
    expectInOrder(text, {"Plan the offsite", "Printed 2026-12-14"});
    // The long text wraps within its column and keeps its end.
    EXPECT_TRUE(text.contains("the accountant")) << text.toStdString();
    // The phrase must not be found in one piece: that shows a line break falls inside it, while
    // the check above shows its end was not cut off.
    EXPECT_FALSE(text.contains("give them to the accountant")) << text.toStdString();
}

TEST_F(OrganizerReports, ToDoByPriorityPreviewsUnderTheUsersTitleAndCancelEndsAtTheQuestion) {
    addTodos();
    prompter.expect(kButtonYes, "Preview");
    // The preview's answer is armed from inside the title window's handler. It is detached because
    // that handler returns, and its local object is gone, before the preview opens.
    const auto answered = answerTitle(QStringLiteral("Jobs for December"), nullptr,
                                      [] { saveAndClosePreview().detach(); });
    EXPECT_EQ(PrintTodoList(parts), ReportRunResult::Previewed);
    const QString text = printed();
    EXPECT_TRUE(text.contains("Jobs for December")) << text.toStdString();
    EXPECT_FALSE(text.contains("To Do List - By Priority"));
    EXPECT_TRUE(text.contains("Plan the offsite"));

    // Cancel at the question ends the report before the title window.
    prompter.expect(kButtonCancel, "Preview");
    EXPECT_EQ(PrintTodoList(parts), ReportRunResult::Cancelled);
}

TEST_F(OrganizerReports, ToDoByCategoryPrintsOnlyThePickedCategoryWhateverItsLetterCase) {
    addTodos();
    struct Case {
        std::optional<QString> title;  // what the user leaves in the title window
        const char* printedTitle;
    };
    // The three turns cover cancelling, keeping the suggested title and clearing it. Cancelling
    // has no printed title, hence the null pointer.
    for (const Case& c : {Case{std::nullopt, nullptr},
                          Case{QStringLiteral("To Do List - Work"), "To Do List - Work"},
                          Case{QString(), "To Do List - By Category"}}) {
        SCOPED_TRACE(c.printedTitle ? c.printedTitle : "cancelled");
        // Removes the file of the previous turn, which would otherwise pass for the result of this
        // one.
        QFile::remove(pdf);
        int picks = 0;
        // The lambda refers to this turn's counter, so it must not outlive the turn; the next
        // turn, or the assignment after the loop, replaces it before the picker is called again.
        parts.selectCategory = [&picks](QWidget*) -> std::optional<std::string> {
            ++picks;
            return "Work";
        };
        prompter.expect(kButtonNo, "Preview");
        QString prefilled;
        const auto answered = answerTitle(c.title, &prefilled);
        const ReportRunResult result = PrintTodoByCategory(parts);
        EXPECT_EQ(picks, 1);
        // The suggestion is made from the picked category in the spelling the picker returned,
        // although the items spell it in three ways.
        EXPECT_EQ(prefilled, "To Do List - Work");
        // Has to leave the turn here: there is no file to read, and printedTitle is null.
        if (!c.title) {
            EXPECT_EQ(result, ReportRunResult::Cancelled);
            EXPECT_FALSE(QFile::exists(pdf));
            continue;
        }
        EXPECT_EQ(result, ReportRunResult::Printed);
        const QString text = printed();
        EXPECT_TRUE(text.contains(c.printedTitle)) << text.toStdString();
        // Within the category the order is still by priority: 2, 5, 9.
        expectInOrder(text, {"File the quarterly report", "Order toner", "Plan the offsite"});
        EXPECT_FALSE(text.contains("Paint the fence"));
        EXPECT_FALSE(text.contains("Call the plumber"));
    }

    // Closing the category picker ends the report before any question.
    parts.selectCategory = [](QWidget*) -> std::optional<std::string> { return std::nullopt; };
    EXPECT_EQ(PrintTodoByCategory(parts), ReportRunResult::Cancelled);
}

TEST_F(OrganizerReports, ContactsPrintEveryFieldInCategoryOrderOverSeveralPages) {
    ContactRecord full = contact(1, "Okafor", "Ada", "Suppliers");
    full.AddressLine1 = "12 Mill Lane";
    full.AddressLine2 = "Unit 4";
    full.AddressLine3 = "Northbridge";
    full.PostalCode = "NB4 7QT";
    full.WorkDayPhone = "555-0101";
    full.HomeEveningPhone = "555-0102";
    full.Fax = "555-0103";
    full.OtherPhone = "555-0104";
    full.Email = "ada@example.org";
    full.WebSite = "https://example.org/ada";
    add(full);
    add(contact(2, "Brandt", "Jonas", "Family"));
    // Numbers are padded to two digits, Zeller00 to Zeller39, so that their text order is also
    // their numeric order.
    for (int i = 0; i < 40; ++i)
        add(contact(10 + i, QStringLiteral("Zeller%1").arg(i, 2, 10, QChar('0')).toUtf8().data(),
                    "Kim", "Clients"));
    prompter.expect(kButtonNo, "Preview");
    // No title answer is armed, since this report goes from the preview question straight to
    // printing.
    EXPECT_EQ(ReportContacts(parts), ReportRunResult::Printed);
    // The To Do question also offers Cancel; this one has just Yes and No.
    EXPECT_EQ(prompter.boxes()[0].buttons, kButtonYes | kButtonNo);

    const QString text = printed();
    for (const char* expected : {"Report the Contact File",
                                 "Last Name",
                                 "First Name",
                                 "Address Line 1",
                                 "Address Line 2",
                                 "Address Line 3",
                                 "Postal Code",
                                 "Work/Day Phone",
                                 "Home/Evening Phone",
                                 "Fax",
                                 "Other Phone",
                                 "Email",
                                 "Web Site",
                                 "Contact Category",
                                 "Okafor",
                                 "Ada",
                                 "12 Mill Lane",
                                 "Unit 4",
                                 "Northbridge",
                                 "NB4 7QT",
                                 "555-0101",
                                 "555-0102",
                                 "555-0103",
                                 "555-0104",
                                 "ada@example.org",
                                 "https://example.org/ada",
                                 "Suppliers",
                                 "Page 1 of "})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains("Page 1 of 1")) << "forty-two contacts fit on one page?";
    // Clients, Family, Suppliers is the category order. By last name Brandt would come first, and
    // by order of entry Okafor would, so neither could pass for it.
    expectInOrder(text, {"Zeller00", "Zeller39", "Brandt", "Okafor"});
}

// The saved file has the preview's pages, and on them every line of every column head ends
// before the next column begins: no head is cut or runs into its neighbour.
TEST_F(OrganizerReports, ContactHeadsFitTheirColumnsAndThePdfHasThePreviewsPages) {
    for (int i = 0; i < 80; ++i)
        add(contact(10 + i, QStringLiteral("Zeller%1").arg(i, 2, 10, QChar('0')).toUtf8().data(),
                    "Kim", "Clients"));
    int previewPages = 0;
    prompter.expect(kButtonYes, "Preview");
    const auto answered =
        onModal<ReportPreviewWindow>([&previewPages](ReportPreviewWindow* preview) {
            // The page count is taken while the window is open, to be compared with the saved file
            // after the preview has closed.
            previewPages = preview->pageCount();
            preview->action(QStringLiteral("Save as PDF…"))->trigger();
            preview->action(QStringLiteral("Exit (Cancel Print)"))->trigger();
        });
    EXPECT_EQ(ReportContacts(parts), ReportRunResult::Previewed);
    // Also fails when the preview's handler never ran, since the count would still be 0.
    ASSERT_GT(previewPages, 1);
    EXPECT_TRUE(printed().contains(QStringLiteral("Page 1 of %1").arg(previewPages)))
        << previewPages << " pages in the preview\n"
        << printed().toStdString();

    // The heads' three lines: the columns start where the first line's words do.
    const std::vector<test::PdfWord> words = test::pdfFirstPageWords(pdf);
    // Finds the first word with the given text and gathers the words whose top edge is less than 1
    // away from its own, sorted from left to right. The result is empty when the word is not on
    // the page.
    const auto lineOf = [&words](const QString& first) {
        std::vector<test::PdfWord> line;
        for (const auto& w : words)
            if (w.text == first) {
                for (const auto& other : words)
                    if (std::abs(other.yMin - w.yMin) < 1) line.push_back(other);
                // Stops at the first match, so a later line containing the same word adds nothing.
                break;
            }
        std::sort(line.begin(), line.end(),
                  [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
        return line;
    };
    const auto first = lineOf("Last");
    // The names are listed from left to right, so the starts come out in ascending order, which
    // the binary search below needs.
    std::vector<double> columnStarts;
    for (const char* head : {"Last", "Address", "Postal", "Work/Day", "Email"})
        for (const auto& w : first)
            if (w.text == head) columnStarts.push_back(w.xMin);
    // A head that is missing from the line, or found twice in it, would shift the columns, so the
    // test stops here unless there are exactly five.
    ASSERT_EQ(columnStarts.size(), 5u);
    // One word stands for each of the three head lines.
    for (const char* lineStart : {"Last", "First", "Category"}) {
        const auto line = lineOf(lineStart);
        ASSERT_FALSE(line.empty()) << lineStart;
        for (const auto& w : line) {
            // The added 0.5 makes a word at the start of its column look past that column. With
            // starts at 50 and 150, a word at 50 searches from 50.5, finds 150 and must end before
            // 147.
            const auto next =
                std::upper_bound(columnStarts.begin(), columnStarts.end(), w.xMin + 0.5);
            // Words in the last column have no neighbour to run into.
            if (next == columnStarts.end()) continue;
            // A character's width apart, at least: the column gap is left free.
            EXPECT_LT(w.xMax, *next - 3) << w.text.toStdString() << " runs into the next column";
        }
    }
}

TEST_F(OrganizerReports, AnEmptyTableHasNothingToPreviewOrPrint) {
    struct Case {
        int answer;
        const char* note;
    };
    for (const Case& c :
         {Case{kButtonYes, "Nothing to Preview."}, Case{kButtonNo, "Nothing to Print."}}) {
        // Empties the recorded boxes, so that the indexes below count from this turn's first
        // question.
        prompter.clear();
        prompter.expect(c.answer, "Preview");
        prompter.expect(kButtonOk, "NOTE...");
        // Emptiness is noticed only after the preview question, because the wording of the note
        // depends on its answer.
        EXPECT_EQ(ReportContacts(parts), ReportRunResult::Nothing);
        ASSERT_EQ(prompter.boxes().size(), 2u);
        EXPECT_EQ(prompter.boxes()[1].text, c.note);
    }
}

TEST_F(OrganizerReports, WithoutAPrinterTheReportIsOfferedAsAPdfFile) {
    add(contact(1, "Okafor", "Ada", "Suppliers"));
    // With no printer the report asks its own question instead: No ends it without a file, and Yes
    // writes the PDF to the path that choosePdf gives. The replaced print dialog fails the test if
    // it is opened.
    parts.printing.printerInstalled = [] { return false; };
    parts.printing.choosePrinter = [](QPrinter&, QWidget*) {
        ADD_FAILURE() << "no print dialog without a printer";
        return false;
    };
    prompter.expect(kButtonNo, "Preview");
    prompter.expect(kButtonNo, kNoPrinterCaption);
    EXPECT_EQ(ReportContacts(parts), ReportRunResult::Cancelled);
    EXPECT_FALSE(QFile::exists(pdf));

    prompter.expect(kButtonNo, "Preview");
    prompter.expect(kButtonYes, kNoPrinterCaption);
    EXPECT_EQ(ReportContacts(parts), ReportRunResult::Printed);
    EXPECT_TRUE(printed().contains("Okafor"));
}

// Cancel pressed in the real progress window once 50 of 120 items are read.
TEST_F(OrganizerReports, CancelDuringTheReadingAsksTwiceAndKeepsOrDiscardsTheRowsSoFar) {
    // Priorities run from 1 to 10 and start over, so each occurs twelve times. The order does not
    // matter here, just the number of rows.
    for (int i = 0; i < 120; ++i)
        add(todo(1 + i % 10, "Home", QStringLiteral("Item %1").arg(i).toUtf8().data()));
    struct Case {
        const char* name;
        ReportOutput output;
        std::vector<int> answers;  // to the questions after Cancel, in order
        ReportRunResult result;
        std::size_t rowsShown;  // 0: neither preview nor print
    };
    const std::vector<Case> cases = {
        {"preview what was read",
         ReportOutput::Preview,
         {kButtonYes, kButtonYes},
         ReportRunResult::Previewed,
         50},
        {"discard what was read",
         ReportOutput::Preview,
         {kButtonYes, kButtonNo},
         ReportRunResult::Cancelled,
         0},
        {"not sure: read on", ReportOutput::Preview, {kButtonNo}, ReportRunResult::Previewed, 120},
        {"printing stops outright",
         ReportOutput::Print,
         {kButtonYes},
         ReportRunResult::Cancelled,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        for (int answer : c.answers) prompter.expect(answer, "Question");
        std::size_t shown = 0;
        QString title;
        // The three empty members are the callbacks; they are filled in below, with row counters
        // in place of a real preview and print.
        ReportRunParts run{prompter, {}, {}, {}};
        run.progress = [&title](std::string_view caption) -> std::unique_ptr<ProgressReport> {
            auto window = std::make_unique<ProgressWindow>();
            window->setWindowTitle(QString::fromUtf8(caption.data(), caption.size()));
            // Kept in a variable of the test, because the window belongs to the run and cannot be
            // asked afterwards.
            title = window->windowTitle();
            QPushButton* cancel = window->cancelButton();
            // The click happens inside the signal for the 50th row, so the cancel request is tied
            // to a row count and not to timing. The button is the connection's context, which ends
            // the connection when the button is destroyed.
            QObject::connect(window.get(), &ProgressWindow::advanced, cancel, [cancel](qint64 n) {
                if (n == 50) cancel->click();
            });
            return window;
        };
        // If neither this nor the print callback is called, the count stays 0, which is what the
        // discarding cases expect.
        run.preview = [&](const ReportDefinition&, const std::vector<ReportRow>& rows) {
            shown = rows.size();
        };
        run.print = [&](const ReportDefinition&, const std::vector<ReportRow>& rows) {
            shown = rows.size();
            return true;
        };
        const auto reader = todoByPriorityReader(store, settings.DateFormat);
        // Answering No to the first question resumes the reading, so that case ends with all 120
        // rows, as if Cancel had not been pressed.
        EXPECT_EQ(RunReport(run, todoReportDefinition("To Do", {}), *reader, c.output), c.result);
        EXPECT_EQ(shown, c.rowsShown);
        EXPECT_EQ(title,
                  c.output == ReportOutput::Preview ? "Generating Report" : "Printing Report");
        // The number of questions matters as much as their text: a printing run asks once and
        // offers no preview of the partial rows.
        ASSERT_EQ(prompter.boxes().size(), c.answers.size());
        EXPECT_EQ(prompter.boxes()[0].text, "Are you sure you want to CANCEL this Report?");
        if (c.answers.size() == 2) {
            EXPECT_EQ(prompter.boxes()[1].text,
                      "Report Cancellation Requested!\n\nPreview Report generated so far?");
        }
    }
}

// The partial rows reach the real preview: saved from it, they end where the reading stopped.
TEST_F(OrganizerReports, APreviewOfACancelledReportShowsTheRowsReadSoFar) {
    // The entries share one priority, so their order rests on how equal priorities are read; the
    // last checks need it to follow the numbers.
    for (int i = 0; i < 60; ++i)
        add(todo(1, "Home", QStringLiteral("Entry %1").arg(i, 2, 10, QChar('0')).toUtf8().data()));
    prompter.expect(kButtonYes, "Question");
    // The second Yes accepts the preview of the rows read so far.
    prompter.expect(kButtonYes, "Question");
    ReportRunParts run{prompter, {}, {}, {}};
    run.progress = [](std::string_view) -> std::unique_ptr<ProgressReport> {
        auto window = std::make_unique<ProgressWindow>();
        QPushButton* cancel = window->cancelButton();
        QObject::connect(window.get(), &ProgressWindow::advanced, cancel, [cancel](qint64 n) {
            if (n == 25) cancel->click();
        });
        return window;
    };
    run.preview = [&](const ReportDefinition& report, const std::vector<ReportRow>& rows) {
        // Armed right before the preview opens and kept until it has closed, since previewReport
        // returns only then.
        const auto answered = saveAndClosePreview();
        previewReport(report, rows, prompter, nullptr, parts.printing.choosePdf);
    };
    const auto reader = todoByPriorityReader(store, settings.DateFormat);
    // The result is Previewed and not Cancelled, because the partial rows were shown.
    EXPECT_EQ(RunReport(run, todoReportDefinition("To Do", {}), *reader, ReportOutput::Preview),
              ReportRunResult::Previewed);
    const QString text = printed();
    // Counting starts at 00, so the 25 rows read before Cancel end with Entry 24.
    EXPECT_TRUE(text.contains("Entry 24")) << text.toStdString();
    EXPECT_FALSE(text.contains("Entry 25")) << text.toStdString();
}

}  // namespace
}  // namespace qv
