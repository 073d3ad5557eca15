// Reports rendered to PDF and read back as text: the "Script" report holds every item's action
// and details, pages carry their title, heads and "Page N of M", and long reports break pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include "exchange/report_engine.h"
#include "exchange/script_report.h"
#include "exchange/ui/report_preview.h"
#include "exchange/ui/report_preview_window.h"
#include "modal_driver.h"
#include "pdf_text.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace qv {
namespace {

using test::pdfText;

// Each record made here carries the ID 4, the number the Script test also gives its task. The
// caller then fills in the fields its action needs, and the others keep their defaults.
ScriptingRecord item(const char* action) {
    ScriptingRecord r;
    r.ID = 4;
    r.Action = action;
    return r;
}

class ReportEngineTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new fixture object for each test, so the folder is new as well and two
    // tests could use the same file name without meeting.
    QString pdf(const char* name) { return QString::fromStdString(folder.path()) + "/" + name; }
    test::TempFolder folder;
};

TEST_F(ReportEngineTest, TheScriptReportHoldsEveryItemsActionAndDetails) {
    ScheduleRecord task;
    task.ID = 4;
    task.Description = "Nightly copy";
    std::vector<ScriptingRecord> items;
    ScriptingRecord start = item("Start Program");
    // The command and the path are set apart but expected as one text with a single space between
    // them: "/usr/bin/backup-tool --all /srv/data".
    start.Command = "/usr/bin/backup-tool --all";
    start.Path = "/srv/data";
    items.push_back(start);
    ScriptingRecord keys = item("Send Keystrokes");
    keys.Keystrokes = "report[Enter]";
    items.push_back(keys);
    ScriptingRecord dde = item("DDE");
    // Type, application and topic have to come out in this order, as "Execute org.example.Editor
    // /org/example/Editor".
    dde.DDEType = "Execute";
    dde.DDEApplicationName = "org.example.Editor";
    dde.DDEApplicationTopic = "/org/example/Editor";
    items.push_back(dde);
    ScriptingRecord focus = item("Set Focus");
    focus.FocusOnWindow = "Untitled - *";
    items.push_back(focus);
    ScriptingRecord wait = item("Wait");
    // The number is printed with its unit and followed by the window title, giving "15 seconds
    // Backup finished".
    wait.SecondsToWait = 15;
    wait.WaitForWindow = "Backup finished";
    items.push_back(wait);
    ScriptingRecord ifWindow = item("If Window...");
    ifWindow.WindowTitleToCheckFor = "Error report";
    items.push_back(ifWindow);
    ScriptingRecord ifTime = item("If Time Elapsed...");
    ifTime.TimeElapsed = 600;
    items.push_back(ifTime);
    items.push_back(item("...End If"));
    items.push_back(item("Close Program"));

    const std::vector<ReportRow> rows = scriptReportRows(items);
    // An assertion rather than an expectation, because the text checks below mean nothing when no
    // file was written.
    ASSERT_TRUE(writeReportPdf(scriptReportDefinition(task), rows, pdf("script.pdf")));
    const QString text = pdfText(pdf("script.pdf"));
    // Each text is only looked for somewhere in the page, so this loop proves that it was printed,
    // not that the items stand in order.
    for (const char* expected : {"Script",
                                 "Nightly copy",
                                 "Action",
                                 "Details",
                                 "Start Program",
                                 "/usr/bin/backup-tool --all /srv/data",
                                 "Send Keystrokes",
                                 "report[Enter]",
                                 "DDE",
                                 "Execute org.example.Editor /org/example/Editor",
                                 "Set Focus",
                                 "Untitled - *",
                                 "Wait",
                                 "15 seconds Backup finished",
                                 "If Window...",
                                 "Error report",
                                 "If Time Elapsed...",
                                 "600 seconds",
                                 "...End If",
                                 "Close Program",
                                 "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
}

TEST_F(ReportEngineTest, LongReportsBreakPagesAndNumberThemOfTheTotal) {
    ReportDefinition report{"Schedule", "", {{"Number", 10}, {"Text", 60}}};
    std::vector<ReportRow> rows;
    // The 150 rows carry a text of the form "row 7 row 7 row 7 ". None of it holds "Page " or
    // "Number", so the counts below see only what the page itself adds.
    for (int i = 1; i <= 150; ++i)
        rows.push_back({QString::number(i), QStringLiteral("row %1 ").arg(i).repeated(3)});
    ASSERT_TRUE(writeReportPdf(report, rows, pdf("long.pdf")));
    const QString text = pdfText(pdf("long.pdf"));
    EXPECT_TRUE(text.contains("Page 1 of 3") || text.contains("Page 1 of 4")) << text.toStdString();
    // Every page has one "Page N of M" line, so counting "Page " gives the number of pages without
    // asking the engine for it.
    const int pages = text.count(QStringLiteral("Page "));
    EXPECT_GE(pages, 3);
    // One arg() call replaces both %1 markers, so three pages give "Page 3 of 3". This ties the
    // printed total to the pages counted.
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
    EXPECT_EQ(text.count(QStringLiteral("Number")), pages);  // the heads on every page
    EXPECT_TRUE(text.contains("row 150"));
}

// A narrow column wraps a sentence between its words; a word wider than the column alone is
// broken inside, and still printed whole.
TEST_F(ReportEngineTest, LongTextsWrapAtWordsAndOverlongWordsAreNotCut) {
    const QString sentence = QStringLiteral(
        "Collect the receipts of the year and give them to the accountant before the end of "
        "January");
    const QString word = QStringLiteral("Overlongidentifierwithoutanyspaceinsideitatall");
    ReportDefinition report{"Notes", "", {{"Note", 10}, {"Rest", 60}}};
    // The second cell of both rows is empty. Nothing from that column can come between the wrapped
    // lines of the first, which the rejoining below relies on.
    ASSERT_TRUE(writeReportPdf(report, {{sentence, ""}, {word, ""}}, pdf("wrap.pdf")));
    const QString text = pdfText(pdf("wrap.pdf"));
    // Line breaks and spaces separate alike here, so a word of the sentence found as a whole token
    // was not broken inside.
    const QStringList tokens = text.split(QRegularExpression(QStringLiteral("\\s+")));
    for (const QString& expected : sentence.split(QLatin1Char(' ')))
        EXPECT_TRUE(tokens.contains(expected)) << expected.toStdString() << "\n"
                                               << text.toStdString();
    // The sentence has single spaces, so a line break anywhere in it makes this search fail. That
    // is the proof that it wrapped.
    EXPECT_FALSE(text.contains(sentence)) << "the sentence was expected to wrap";
    // The word fills more than one line, and none of it is lost.
    EXPECT_FALSE(tokens.contains(word));
    // Taking out all white space joins the pieces of the overlong word again. A lost letter at a
    // break would still make the search fail.
    QString joined = text;
    joined.remove(QRegularExpression(QStringLiteral("\\s+")));
    EXPECT_TRUE(joined.contains(word)) << text.toStdString();
}

TEST_F(ReportEngineTest, APreviewWithoutRowsSaysThereIsNothingToPreview) {
    test::ScriptedPrompter prompter;
    // The expected answer is queued before the call, since the box is raised and answered inside
    // previewReport.
    prompter.expect(kButtonOk, "NOTE...");
    previewReport({"Script", "", {{"Action", 27}}}, {}, prompter, nullptr);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "Nothing to Preview.");
}

// Saves through the preview's button and closes it, once the preview is up.
test::ModalAnswer saveAndClosePreview() {
    return test::whenModal<ReportPreviewWindow>(
        [](ReportPreviewWindow* preview) {
            // Saving has to come first, because the second action closes the preview.
            preview->action(QStringLiteral("Save as PDF…"))->trigger();
            preview->action(QStringLiteral("Exit (Cancel Print)"))->trigger();
        },
        test::ModalOrder::AfterOthers, std::chrono::seconds(4));
}

TEST_F(ReportEngineTest, ThePreviewSavesThePagesAsPdf) {
    test::ScriptedPrompter prompter;
    // Set up before previewReport is called: the preview is modal, so whatever answers it must
    // already be waiting when it opens.
    const auto answered = saveAndClosePreview();
    const QString path = pdf("saved.pdf");
    // The last argument takes the place of a file dialog and gives the path to save to, so no
    // second window needs an answer.
    previewReport({"Script", "Task", {{"Action", 27}, {"Details", 80}}},
                  {{"Send Keystrokes", "hello"}}, prompter, nullptr,
                  [&](QWidget*) { return path; });
    EXPECT_TRUE(pdfText(path).contains("hello"));
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    // Widgets, fonts and printing need the application object, so it is made before the first test
    // and lives until the last has run. It takes Qt's own options out of argc and argv before
    // GoogleTest reads the rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
