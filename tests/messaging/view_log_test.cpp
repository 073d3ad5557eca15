// The View Log window: load errors, the empty-file message, stepwise loading of a large file
// with the progress window, stopping a load, and Find / Find Next on the list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <fstream>

#include "bad_inputs.h"
#include "messaging/log_file_reader.h"
#include "messaging/ui/view_log.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace qv {
namespace {

// Runs the View Log window on log files in a temporary folder and reads the result from its list,
// its progress window and the boxes the scripted prompter recorded. Loading goes on from the event
// loop after the window is built, and `loadFinished` also marks the end of a failed or stopped
// load. A spy sees just the signals sent after it was made, so `waitForLoad`, or a test's own spy,
// has to follow the window before any events are handled.
void waitForLoad(ViewLogWindow& w) {
    QSignalSpy done(&w, &ViewLogWindow::loadFinished);
    if (done.isEmpty()) {
        ASSERT_TRUE(done.wait(20000));
    }
}

TEST(ViewLog, AMissingFileShowsTheLoadErrorAndItsCodeInOneBox) {
    test::TempFolder dir;
    test::ScriptedPrompter prompter;
    prompter.expect(kButtonOk, "File Load Error");
    ViewLogWindow w(prompter, dir.file("QV98Evnt.LOG"));
    waitForLoad(w);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    const std::string& text = prompter.boxes()[0].text;
    // Searching backwards from position 0 can match at the very start alone, so this also checks
    // that the box names the file without its folder.
    EXPECT_EQ(text.rfind("QV98Evnt.LOG File Load Error.  Error: ", 0), 0u) << text;
    EXPECT_NE(text.find(".\r\rPlease note this errorcode:  2; "), std::string::npos) << text;
    EXPECT_FALSE(w.list()->isEnabled());
}

// Close takes the whole window out of the frame's child area, not only its contents.
TEST(ViewLog, CloseRemovesTheWholeChildWindow) {
    test::TempFolder dir;
    std::ofstream(dir.file("QV98Evnt.LOG")) << "DEC 14,2026 2:00 PM   Started\r\n";
    test::ScriptedPrompter prompter;
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    // The QPointer turns null when the window is deleted, which the last check relies on; a plain
    // pointer would be left dangling.
    QPointer<ViewLogWindow> w = ViewLog(prompter, &area, dir.file("QV98Evnt.LOG"));
    waitForLoad(*w);
    ASSERT_EQ(area.subWindowList().size(), 1);
    QPushButton* closeButton = nullptr;
    for (QPushButton* button : w->findChildren<QPushButton*>()) {
        if (button->text() == "&Close") closeButton = button;
    }
    ASSERT_NE(closeButton, nullptr);
    closeButton->click();
    // A deferred delete waits for the event loop, which does not run between the click and the
    // checks, so it is delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_TRUE(w.isNull());
}

TEST(ViewLog, AFileThatIsNotALogWithinTheBoundIsRefusedUnread) {
    test::TempFolder dir;
    for (const test::BadInput& input : test::badInputs(dir, kLogFileBound.maxBytes)) {
        SCOPED_TRACE(input.name);
        test::ScriptedPrompter prompter;
        prompter.expect(kButtonOk, "File Load Error");
        ViewLogWindow w(prompter, input.path);
        waitForLoad(w);
        ASSERT_EQ(prompter.boxes().size(), 1u);
        EXPECT_NE(prompter.boxes()[0].text.find(input.reason), std::string::npos)
            << prompter.boxes()[0].text;
        EXPECT_FALSE(w.list()->isEnabled());
    }
}

TEST(ViewLog, AnEmptyFileContainsNoText) {
    test::TempFolder dir;
    std::ofstream(dir.file("QV98Evnt.LOG")).close();
    test::ScriptedPrompter prompter;
    prompter.expect(kButtonOk, "File Load Error");
    ViewLogWindow w(prompter, dir.file("QV98Evnt.LOG"));
    waitForLoad(w);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text,
              "QV98Evnt.LOG File Load Error.  The file you've requested contains no text.");
    EXPECT_FALSE(w.list()->isEnabled());
}

class LoadedLog : public ::testing::Test {
  protected:
    void write(int lines) {
        std::ofstream out(dir.file("QV98Evnt.LOG"), std::ios::binary);
        // Line i ends up in row i of the list, counted from 0. The needle is in each line where i
        // % 1000 is 999, so 3000 lines have it in rows 999, 1999 and 2999.
        for (int i = 0; i < lines; ++i) {
            out << "DEC 14,2026 2:00 PM   " << (i % 1000 == 999 ? "Script needle" : "Script")
                << " line " << i << "\r\n";
        }
    }
    test::TempFolder dir;
    test::ScriptedPrompter prompter;
};

TEST_F(LoadedLog, ALargeFileLoadsInStepsWhileTheWindowKeepsAnswering) {
    write(200000);  // about 8 MB
    ViewLogWindow w(prompter, dir.file("QV98Evnt.LOG"));
    w.show();
    QSignalSpy done(&w, &ViewLogWindow::loadFinished);
    // Events are handled while the file loads: an event posted when the first lines are shown
    // is handled long before the end.
    bool answered = false;
    int rowsWhenAnswered = -1;
    // The queued connection is what proves the point: the call waits until control is back in the
    // event loop. A load done in one go would let it run after the last row, with 200000 rows
    // counted.
    QObject::connect(
        w.list()->model(), &QAbstractItemModel::rowsInserted, &w,
        [&] {
            if (answered) return;
            answered = true;
            rowsWhenAnswered = w.list()->model()->rowCount();
            ASSERT_NE(w.progress(), nullptr);
            EXPECT_TRUE(w.progress()->percentText().endsWith("% Completed"));
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(done.wait(20000));
    // Needed beside the next check, because the starting value of -1 would pass that one even if
    // the call had not come.
    EXPECT_TRUE(answered);
    EXPECT_LT(rowsWhenAnswered, 200000) << "the whole file was read in one go";
    EXPECT_EQ(w.list()->model()->rowCount(), 200000);
    EXPECT_EQ(w.progress(), nullptr);
}

TEST_F(LoadedLog, CancelAsksAndStopsWithWhatWasRead) {
    write(200000);
    ViewLogWindow w(prompter, dir.file("QV98Evnt.LOG"));
    w.show();
    QSignalSpy done(&w, &ViewLogWindow::loadFinished);
    prompter.expect(kButtonOk, "Cancel Request");
    // Cancel as soon as the first lines are in the list.
    bool cancelled = false;
    QObject::connect(
        w.list()->model(), &QAbstractItemModel::rowsInserted, &w,
        [&] {
            // Rows arrive in many steps, but one answer is scripted, so just the first step may
            // ask to cancel.
            if (cancelled) return;
            cancelled = true;
            ASSERT_NE(w.progress(), nullptr);
            emit w.progress()->cancelRequested();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(done.wait(20000));
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "Are you certain you want to stop loading QV98Evnt.LOG?");
    EXPECT_LT(w.list()->model()->rowCount(), 200000);
}

TEST_F(LoadedLog, FindHighlightsAndFindNextWrapsWithAQuestion) {
    write(3000);
    ViewLogWindow w(prompter, dir.file("QV98Evnt.LOG"));
    waitForLoad(w);
    EXPECT_FALSE(w.findNextButton()->isEnabled());
    w.find({"NEEDLE", true, false, true});
    EXPECT_TRUE(w.findNextButton()->isEnabled());
    // The first match from the top, found although the log has the word in small letters.
    EXPECT_EQ(w.highlighted(), 999u);
    w.findNext();
    EXPECT_EQ(w.highlighted(), 1999u);
    w.findNext();
    EXPECT_EQ(w.highlighted(), 2999u);
    // Row 2999 holds the last match, so the search reaches the end and asks; Yes goes on from the
    // top and finds row 999 again.
    prompter.expect(kButtonYes, "End of File Error");
    w.findNext();
    EXPECT_EQ(w.highlighted(), 999u);
    prompter.expect(kButtonNo, "End of File Error");
    w.find({"no such text", false, false, true});
    EXPECT_EQ(w.highlighted(), 999u) << "No leaves the highlight where it was";
}

}  // namespace
}  // namespace qv

// The QApplication has to exist before the tests build their windows.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
