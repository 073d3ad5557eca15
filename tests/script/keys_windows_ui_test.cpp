// The "Advanced Settings" child-text dialogs and the key list viewer, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <fstream>

#include "modal_driver.h"
#include "script/key_names.h"
#include "script/send_keys.h"
#include "script/ui/child_text_dialog.h"
#include "script/ui/script_keys_viewer.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace qv {
namespace {

// Types into the modal dialog once it shows, then closes it with its close button.
test::ModalAnswer typeIntoNextDialog(const QString& text) {
    // The text is captured by value because the lambda runs only when the dialog shows, after this
    // function has returned and the caller's temporary QString is gone.
    return test::whenModal<ChildTextDialog>([text](ChildTextDialog* dialog) {
        dialog->entry()->setText(text);
        // The button is matched by its exact caption, mnemonic ampersand included, so a changed
        // caption means that nothing is clicked.
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "Cl&ose") button->click();
        }
    });
}

TEST(ChildTextDialogs, EachEditsItsOwnFieldAndClosingKeepsTheText) {
    ScriptItem item;
    item.WaitForWindow = "Untitled - *";
    item.FocusOnWindow = "old child text";
    // The answer has to be armed before the dialog opens, since the next call comes back only once
    // the dialog has closed.
    const auto answered = typeIntoNextDialog("&Connect");
    UpdateScriptingGetChild(item, nullptr);
    EXPECT_EQ(item.FocusOnWindow, "&Connect");
    EXPECT_EQ(item.WaitForWindow, "Untitled - *");

    item.FocusOnWindow = "Notepad";
    const auto answered2 = typeIntoNextDialog("Error");
    // The two functions pair with the fields crosswise: UpdateScriptingGetChild edits
    // FocusOnWindow, while this one edits WaitForWindow. Each half of the test therefore also
    // checks that the other field kept its value.
    UpdateScriptingGetChildFocus(item, nullptr);
    EXPECT_EQ(item.WaitForWindow, "Error");
    EXPECT_EQ(item.FocusOnWindow, "Notepad");
}

TEST(ChildTextDialogs, ShowTheirCaptionLabelAndTip) {
    std::string field = "kept";
    ChildTextDialog dialog(field);
    EXPECT_EQ(dialog.windowTitle(), "Advanced Settings");
    EXPECT_EQ(dialog.entry()->toolTip(), "Contents of window to locate");
    EXPECT_EQ(dialog.entry()->maxLength(), 255);
    bool labelled = false;
    for (auto* label : dialog.findChildren<QLabel*>()) {
        // Text and buddy must match on the same label, so a right caption tied to another widget
        // does not count.
        labelled |= label->text() == "Confirm window selection by looking for the text:" &&
                    label->buddy() == dialog.entry();
    }
    EXPECT_TRUE(labelled);
    dialog.entry()->setText("changed");
    dialog.reject();  // closing by the window's own close keeps the text too
    EXPECT_EQ(field, "changed");
}

class KeyViewerTest : public ::testing::Test {
  protected:
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // test opens a viewer on it.
    void SetUp() override { std::ofstream(folder.file("KEYCODES.TXT")) << KeyCodesText(); }
    test::TempFolder folder;
    test::ScriptedPrompter prompter;
};

TEST_F(KeyViewerTest, ShowsTheFileAndFindsNames) {
    ViewScriptKeys viewer(prompter, QString::fromStdString(folder.file("KEYCODES.TXT")));
    EXPECT_EQ(viewer.windowTitle(), "List of Key Abbreviations");
    EXPECT_EQ(viewer.view()->toPlainText().toStdString(), KeyCodesText());
    EXPECT_TRUE(prompter.boxes().empty());

    // The three flags are whole word, match case and search upwards, in that order.
    EXPECT_TRUE(viewer.findNext({"CTRLALTF1", true, true, false}));
    EXPECT_EQ(viewer.view()->textCursor().selectedText(), "CTRLALTF1");
    const int first = viewer.view()->textCursor().position();
    // Without an argument the previous search goes on from the current match. A wrap to the top
    // would find that match again, so false also shows that the search stops at the end.
    EXPECT_FALSE(viewer.findNext());  // whole word: CTRLALTF10 and the like do not count
    EXPECT_TRUE(viewer.findNext({"ctrlaltf1", false, false, false}));  // any case: CTRLALTF10
    EXPECT_GT(viewer.view()->textCursor().position(), first);
    EXPECT_TRUE(viewer.findNext({"ctrlaltf1", false, false, true}));  // upwards
    EXPECT_EQ(viewer.view()->textCursor().position(), first);
    EXPECT_FALSE(viewer.findNext({"ctrlaltf1", false, true, false}));  // case must match
}

TEST_F(KeyViewerTest, UnreadableFileIsReported) {
    // The answer is queued first because the viewer reads the file, and reports a failure, while
    // it is being constructed.
    prompter.expect(kButtonOk, "List of Key Abbreviations");
    ViewScriptKeys viewer(prompter, QString::fromStdString(folder.file("MISSING.TXT")));
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_NE(prompter.boxes()[0].text.find("MISSING.TXT"), std::string::npos);
    EXPECT_TRUE(viewer.view()->toPlainText().isEmpty());
}

TEST_F(KeyViewerTest, PlacementHooksRunOnOpenAndClose) {
    int restored = 0, saved = 0;
    ViewScriptKeys viewer(
        prompter, QString::fromStdString(folder.file("KEYCODES.TXT")), nullptr,
        [&](QWidget*) { ++restored; }, [&](QWidget*) { ++saved; });
    // The restore hook has already run when the constructor returns, without the viewer being
    // shown; the save hook waits for the close.
    EXPECT_EQ(restored, 1);
    viewer.accept();
    EXPECT_EQ(saved, 1);
}

TEST(EventLoopPacer, WaitsOnTheClockWhileEventsRun) {
    SystemClock clock;
    EventLoopPacer pacer(clock);
    bool timerRan = false;
    // A zero timer fires only from a running event loop, so a pacer that merely slept would leave
    // timerRan false.
    QTimer::singleShot(0, [&] { timerRan = true; });
    const Time target = clock.now() + 10;
    // Times count hundredths of a second within the day, 24 * 60 * 60 * 100 = 8640000, so a target
    // beyond that would never be reached once the clock starts again at midnight.
    if (target > 8640000) GTEST_SKIP() << "too close to midnight";
    pacer.waitUntil(target);
    EXPECT_GE(clock.now(), target);
    EXPECT_TRUE(timerRan) << "the pause must let queued events run";
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    // Widgets and timers need the application object, so it is created before any test runs and
    // outlives them all.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
