// The Edit Macro window and its forms on Qt's offscreen platform: the list, every button, the
// warnings and messages, the entry forms and their look-ups, and the frame.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "macroedit/macro_editor.h"
#include "macroedit/macro_file.h"
#include "macroedit/ui/edit_macro_window.h"
#include "macroedit/ui/macro_entry_dialogs.h"
#include "macroedit/ui/quilltape_main_window.h"
#include "modal_driver.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace qv {
namespace {

// The list must hold a row at index, because topLevelItem returns null outside the list and the
// result is read at once. Tests that change the length assert the count first.
QStringList row(const QTreeWidget* list, int index) {
    const QTreeWidgetItem* item = list->topLevelItem(index);
    return {item->text(0), item->text(1), item->text(2)};
}

// GoogleTest builds a new fixture for each test, so the settings and files of one test do not
// reach the next. The window's two file dialogs are replaced by lambdas that answer with nextFile,
// and its message boxes by answers queued in prompter before the call that raises them.
class EditMacroTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings = std::make_unique<IniFile>(folder.file("quilltape.ini"));
        window = std::make_unique<EditMacroWindow>(prompter, *settings);
        // Opening and merging both come through here, so the title and filter are checked at each
        // of those calls. An empty nextFile plays a cancelled dialog.
        window->chooseOpenFile = [this](const QString& title, const QString& filter) {
            EXPECT_EQ(title, "Select Macro");
            EXPECT_EQ(filter, "Macros|*.MAC");
            return nextFile;
        };
        window->chooseSaveFile = [this](const QString& title, const QString& filter,
                                        const QString& proposal) {
            EXPECT_EQ(title, "Save Macro as...");
            EXPECT_EQ(filter, "Macros|*.MAC|Quillvane Script|*.QVS");
            // Kept so that a test can check which path the window offered before the user chose
            // another.
            proposed = proposal;
            return nextFile;
        };
    }

    std::string writeMacro(const std::string& name, const std::vector<MacroEvent>& events) {
        const std::string path = folder.file(name);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed out. Binary mode keeps the record bytes from being changed by newline
        // translation.
        std::ofstream(path, std::ios::binary) << encodeMacroRecords(events);
        return path;
    }

    // The sample is A pressed at 100 and released at 200, a mouse move at 300, a button press at
    // 400 and RETURN pressed at 500 with no release. Later row numbers and times in the tests
    // build on these five events. A failed ASSERT here ends this helper, not the test that called
    // it.
    void openSample() {
        nextFile = QString::fromStdString(writeMacro("sample.MAC", {{256, 65, 1, 100, 0},
                                                                    {257, 65, 1, 200, 0},
                                                                    {512, 10, 20, 300, 0},
                                                                    {513, 10, 20, 400, 0},
                                                                    {256, 13, 1, 500, 0}}));
        // An empty path makes the window ask chooseOpenFile, so nextFile has to be set first.
        ASSERT_TRUE(window->openMacro(""));
        window->show();
    }

    // Call it before the first edit. One answer is enough for a whole test, since the acceptance
    // is stored in the settings and later edits do not ask again.
    void acceptWarning() { prompter.expect(kButtonYes, "Warning"); }

    // Members are destroyed in reverse order, so the window goes before the settings and the
    // prompter it was built with, and the folder goes last.
    test::TempFolder folder;
    test::ScriptedPrompter prompter;
    std::unique_ptr<IniFile> settings;
    std::unique_ptr<EditMacroWindow> window;
    QString nextFile;
    QString proposed;
};

TEST_F(EditMacroTest, OpensTheChosenMacroAndShowsOneRowPerEvent) {
    openSample();
    QTreeWidget* list = window->list();
    EXPECT_EQ(window->windowTitle(), "Edit Macro");
    EXPECT_EQ(list->headerItem()->text(0), "Message");
    EXPECT_EQ(list->headerItem()->text(1), "Parameters");
    EXPECT_EQ(list->headerItem()->text(2), "Time");
    ASSERT_EQ(list->topLevelItemCount(), 5);
    // The key parameter 65 is shown as the letter A, and 13 in the last row as the name RETURN.
    // Mouse events show both parameters as coordinates instead.
    EXPECT_EQ(row(list, 0), (QStringList{"WM_KEYDOWN", "A", "100"}));
    EXPECT_EQ(row(list, 2), (QStringList{"WM_MOUSEMOVE", "X=10   Y=20", "300"}));
    EXPECT_EQ(row(list, 4), (QStringList{"WM_KEYDOWN", "RETURN", "500"}));
    EXPECT_FALSE(window->advancedMode()->isChecked());

    // A second window has its own chooser, so the cancelled dialog can be tried without disturbing
    // the first. A cancelled choice raises no box, while a file that cannot be read is reported in
    // one.
    EditMacroWindow other(prompter, *settings);
    other.chooseOpenFile = [](const QString&, const QString&) { return QString(); };
    EXPECT_FALSE(other.openMacro(""));  // cancelled: nothing to edit
    prompter.expect(kButtonOk, "Error");
    EXPECT_FALSE(other.openMacro(folder.file("missing.MAC")));
}

TEST_F(EditMacroTest, AddAsksOnceThenEntersAnEventJustBeforeTheSelectedOne) {
    openSample();
    window->selectRow(4);
    prompter.expect(kButtonNo, "Warning");
    window->addEvent();  // No: nothing happens, and the warning comes again
    EXPECT_EQ(window->list()->topLevelItemCount(), 5);
    acceptWarning();
    // The handler is set up before addEvent, because that call does not return until the form has
    // been closed, and the handler is what closes it.
    const auto answered = test::whenModal<MacroEntryWindow>([](MacroEntryWindow* form) {
        EXPECT_EQ(form->windowTitle(), "Macro Entry");
        ASSERT_FALSE(form->advanced());
        EXPECT_EQ(form->messageChoice()->count(), 14);
        // The form starts from the selected event, here RETURN pressed at 500, so the test has to
        // change just the key.
        EXPECT_EQ(form->messageChoice()->currentText(), "KEYDOWN 256");
        EXPECT_EQ(form->parameterEntry()->currentText(), "RETURN");
        form->parameterEntry()->setEditText("B");
        form->ok();
    });
    window->addEvent();
    ASSERT_EQ(window->list()->topLevelItemCount(), 6);
    // The new event takes the selected row's place and a time one less than its own: 500 - 1 =
    // 499. RETURN moves down to row 5.
    EXPECT_EQ(row(window->list(), 4), (QStringList{"WM_KEYDOWN", "B", "499"}));
    EXPECT_EQ(window->selectedRow(), 4);
    EXPECT_EQ(settings->readString("Plexa Macro Recorder", "Warned"), "1");

    // Accepted once: no more warnings; a cancelled form adds nothing.
    const auto answered2 =
        test::whenModal<MacroEntryWindow>([](MacroEntryWindow* form) { form->reject(); });
    window->addEvent();
    EXPECT_EQ(window->list()->topLevelItemCount(), 6);
    EXPECT_TRUE(prompter.allAnswersUsed());
    // One box for the refusal and one for the acceptance. The third addEvent went straight to the
    // form.
    EXPECT_EQ(prompter.boxes().size(), 2u);
    EXPECT_EQ(prompter.boxes()[0].text, kDirectEditWarning);
}

// Row 0 presses A and row 1 releases it. Changing just the press would leave a release for a key
// that was not pressed, so both become C, and each keeps its own time, 100 and 200.
TEST_F(EditMacroTest, EditingAKeyPressInTheBasicFormTakesItsReleaseAlong) {
    openSample();
    acceptWarning();
    window->selectRow(0);
    const auto answered = test::whenModal<MacroEntryWindow>([](MacroEntryWindow* form) {
        form->parameterEntry()->setEditText("C");
        form->ok();
    });
    window->editEvent();
    EXPECT_EQ(row(window->list(), 0), (QStringList{"WM_KEYDOWN", "C", "100"}));
    EXPECT_EQ(row(window->list(), 1), (QStringList{"WM_KEYUP", "C", "200"}));

    // A mouse event typed back in its own notation.
    window->selectRow(2);
    const auto answered2 = test::whenModal<MacroEntryWindow>([](MacroEntryWindow* form) {
        // The choice is found by its message number, kept as item data, so the test does not
        // depend on the order of the entries.
        form->messageChoice()->setCurrentIndex(form->messageChoice()->findData(516));
        form->parameterEntry()->setEditText("X=100   Y=200");
        form->ok();
    });
    window->editEvent();
    EXPECT_EQ(row(window->list(), 2), (QStringList{"WM_RBUTTONDOWN", "X=100   Y=200", "300"}));
}

TEST_F(EditMacroTest, TheAdvancedFormEditsEveryFieldAndLooksUpMessagesAndKeys) {
    openSample();
    acceptWarning();
    // The box is ticked before editEvent, as the form is built in one of its two shapes when it
    // opens.
    window->advancedMode()->setChecked(true);
    window->selectRow(3);
    const auto answered = test::whenModal<MacroEntryWindow>([this](MacroEntryWindow* form) {
        ASSERT_TRUE(form->advanced());
        // Five line breaks make a caution of six lines.
        EXPECT_EQ(form->findChild<QLabel*>("caution")->text().count('\n'), 5);
        EXPECT_EQ(form->advancedChoice()->count(), 27);  // a blank line and the 26 messages
        EXPECT_EQ(form->lowField()->text(), "10");
        // The key look-up refuses a mouse event.
        prompter.expect(kButtonOk, "Nothing to View");
        form->lookUpParameter();
        EXPECT_EQ(prompter.boxes().back().text,
                  "This look-up only contains Key Up/Down parameters.");
        // The scripted choices stand in for a pick in the look-up window. The message must become
        // a key message first: while the field still holds the mouse event, the key look-up
        // refuses.
        form->scriptedMessageChoice = 260;
        form->lookUpMessage();
        EXPECT_EQ(form->messageField()->text(), "260");
        // 0x73 is 115 in decimal, which the list later shows as F4. The look-up also clears the
        // high field, which held the mouse event's 20.
        form->scriptedKeyChoice = 0x73;
        form->lookUpParameter();
        EXPECT_EQ(form->lowField()->text(), "115");
        EXPECT_EQ(form->highField()->text(), "0");
        form->timeField()->setText("450");
        form->otherField()->setText("77");
        form->ok();
    });
    window->editEvent();
    EXPECT_EQ(row(window->list(), 3), (QStringList{"WM_SYSKEYDOWN", "F4", "450"}));
    EXPECT_EQ(window->macro().at(3).event.window, 77u);

    // A number outside 32 bits is refused and the form stays open.
    const auto answered2 = test::whenModal<MacroEntryWindow>([this](MacroEntryWindow* form) {
        // 4294967296 is 2 to the power of 32, one more than the largest unsigned 32-bit number,
        // 4294967295.
        form->timeField()->setText("4294967296");
        prompter.expect(kButtonOk, "Error");
        form->ok();
        EXPECT_TRUE(form->isVisible());
        // The form has to be closed here, or editEvent would not return. Rejecting it leaves the
        // time at the 450 entered before.
        form->reject();
    });
    window->editEvent();
    EXPECT_EQ(row(window->list(), 3)[2], "450");
}

TEST_F(EditMacroTest, TheLookUpWindowsListTheConstantsAndTheKeys) {
    SelectWindowMessage messages;
    EXPECT_EQ(messages.windowTitle(), "Select Window Message");
    EXPECT_EQ(messages.list()->headerItem()->text(0), "Value");
    EXPECT_EQ(messages.list()->headerItem()->text(1), "Message");
    ASSERT_EQ(messages.list()->topLevelItemCount(), 129);
    // Row 8 holds the constant 256. The value is taken over by ok(), so the current item has to be
    // set before it.
    messages.list()->setCurrentItem(messages.list()->topLevelItem(8));
    messages.ok();
    EXPECT_EQ(messages.chosen(), 256u);

    SelectKeyParameter keys;
    // The key look-up carries the same title as the message look-up; the first column heading
    // tells them apart.
    EXPECT_EQ(keys.windowTitle(), "Select Window Message");
    EXPECT_EQ(keys.list()->headerItem()->text(0), "Parameter");
    const auto found = keys.list()->findItems("RETURN", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    keys.list()->setCurrentItem(found[0]);
    keys.ok();
    EXPECT_EQ(keys.chosen(), 13);
}

// Each step works on the list left by the one before. After the deletion the times are 100, 300,
// 400 and 500. The single accepted warning is used up by deleteEvent and covers the moves and
// timing changes that follow.
TEST_F(EditMacroTest, DeleteMoveTimingAndFilterChangeTheList) {
    openSample();
    acceptWarning();
    window->selectRow(1);
    window->deleteEvent();
    ASSERT_EQ(window->list()->topLevelItemCount(), 4);
    EXPECT_EQ(row(window->list(), 1)[0], "WM_MOUSEMOVE");

    window->selectRow(0);
    window->moveUp();  // the first: nothing changes
    EXPECT_EQ(row(window->list(), 0), (QStringList{"WM_KEYDOWN", "A", "100"}));
    window->moveDown();
    // The two events change places but the times stay with the rows, so A now has 300 and the
    // mouse move 100. The selection follows the moved event.
    EXPECT_EQ(row(window->list(), 1), (QStringList{"WM_KEYDOWN", "A", "300"}));
    EXPECT_EQ(window->selectedRow(), 1);

    window->faster();
    // Faster halves the time, 100 to 50, and slower doubles it back to 100.
    EXPECT_EQ(row(window->list(), 0)[2], "50");
    window->slower();
    EXPECT_EQ(row(window->list(), 0)[2], "100");

    prompter.expect(kButtonNo, "Filter");
    window->filterMouse();
    EXPECT_EQ(window->list()->topLevelItemCount(), 4);
    EXPECT_EQ(prompter.boxes().back().text,
              "Do you wish to filter out all mouse-related messages?");
    EXPECT_EQ(prompter.boxes().back().defaultButton, kButtonNo);
    prompter.expect(kButtonYes, "Filter");
    window->filterMouse();
    // The mouse move and the button press go, and the two key presses stay.
    ASSERT_EQ(window->list()->topLevelItemCount(), 2);
    EXPECT_EQ(row(window->list(), 0)[1], "A");
    EXPECT_EQ(row(window->list(), 1)[1], "RETURN");
}

// The merged times count from the selected event: 100 + 10 = 110 and 100 + 20 = 120. The release
// of A that followed at 200 moves to 221, which is 21 later, one more than the merged macro's last
// time, so the list stays in time order.
TEST_F(EditMacroTest, MergeInsertsAnotherMacroAfterTheSelectedEvent) {
    openSample();
    window->selectRow(0);
    nextFile =
        QString::fromStdString(writeMacro("other.MAC", {{256, 90, 1, 10, 0}, {257, 90, 1, 20, 0}}));
    window->mergeMacro();
    ASSERT_EQ(window->list()->topLevelItemCount(), 7);
    EXPECT_EQ(row(window->list(), 1), (QStringList{"WM_KEYDOWN", "Z", "110"}));
    EXPECT_EQ(row(window->list(), 2), (QStringList{"WM_KEYUP", "Z", "120"}));
    EXPECT_EQ(row(window->list(), 3), (QStringList{"WM_KEYUP", "A", "221"}));
    nextFile.clear();
    window->mergeMacro();  // cancelled: the macro stays as it is
    EXPECT_EQ(window->list()->topLevelItemCount(), 7);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(EditMacroTest, SaveWritesTheMacroOrTheScriptAndClosesTheWindow) {
    openSample();
    // The extension of the chosen name decides the format, and one that is neither of the two is
    // refused before anything is written.
    nextFile = QString::fromStdString(folder.file("out.txt"));
    prompter.expect(kButtonOk, "Error");
    window->saveMacro();
    EXPECT_EQ(prompter.boxes().back().text, "The file extension must be .MAC or .QVS");
    EXPECT_EQ(proposed.toStdString(), folder.file("sample.MAC"));
    EXPECT_TRUE(window->isVisible());  // nothing written: the edits are kept

    nextFile = QString::fromStdString(folder.file("out.QVS"));
    prompter.expect(kButtonOk, "Warning");
    window->saveMacro();
    EXPECT_EQ(prompter.boxes().back().text, kExportWarning);
    EXPECT_FALSE(window->isVisible());
    std::stringstream script;
    script << std::ifstream(folder.file("out.QVS")).rdbuf();
    // Just the key presses reach the script: A and RETURN give one line each, while the release of
    // A and both mouse events give none. Lines end in a carriage return and a line feed.
    EXPECT_EQ(script.str(),
              "\"Send Keystrokes\",\"[AKEY]\",\"\",\"\",\"\",\"\"\r\n"
              "\"Send Keystrokes\",\"[ENTERKEY]\",\"\",\"\",\"\",\"\"\r\n");

    // Saving closed the window but kept the macro in memory, so it can be shown again and saved in
    // the other format.
    window->show();
    nextFile = QString::fromStdString(folder.file("saved.MAC"));
    window->saveMacro();
    EXPECT_FALSE(window->isVisible());
    // Reading the file back must give the same events as the window holds, so writing and reading
    // have to agree on each field.
    EXPECT_EQ(readMacroFile(folder.file("saved.MAC")).events, window->macro().events());
}

TEST_F(EditMacroTest, RecordingAndPlayingWithoutADesktopSaySo) {
    openSample();
    prompter.expect(kButtonOk, "Error");
    // No makeRecorder is set here, so the window uses its own recorder, which cannot start on this
    // platform. The window must then stay out of the recording state.
    window->startRecording();
    EXPECT_FALSE(window->recording());
    EXPECT_EQ(prompter.boxes().back().text, "The desktop cannot be recorded.");
    prompter.expect(kButtonOk, "Error");
    window->playMacro();
    EXPECT_FALSE(window->playing());
    EXPECT_EQ(prompter.boxes().back().text, "The macro cannot be played on this desktop.");
}

// A recorder fed by the test: recording goes into the macro after the selected event.
class FedRecorder final : public InputRecorder {
  public:
    explicit FedRecorder(std::function<void(const InputEvent&)>* feed) : feed_(feed) {}
    void reserveKeys(int virtualKey, unsigned modifiers) override {
        if (onReserve) onReserve(virtualKey, modifiers);
    }
    bool start(std::function<void(const InputEvent&)> sink) override {
        *feed_ = std::move(sink);
        return true;
    }
    // Once the variable is empty, calling it throws std::bad_function_call, so input fed after the
    // stop cannot slip into the macro unnoticed.
    void stop() override { *feed_ = nullptr; }
    std::string error() const override { return {}; }

    std::function<void(int, unsigned)> onReserve;

  private:
    std::function<void(const InputEvent&)>* feed_;
};

// Recorded times are added to the time of the selected event, RETURN at 500: 5 becomes 505 and 9
// becomes 509. Five events and the two for Q make seven, so the mouse click at the end was
// dropped.
TEST_F(EditMacroTest, ARecordingGoesAfterTheSelectedEventWithoutTheStopClick) {
    openSample();
    std::function<void(const InputEvent&)> feed;
    std::pair<int, unsigned> reserved{0, 0};
    // Set before startRecording, which asks it for the recorder. The lambdas capture locals by
    // reference, and these live until the test ends.
    window->makeRecorder = [&] {
        auto recorder = std::make_unique<FedRecorder>(&feed);
        recorder->onReserve = [&](int key, unsigned modifiers) { reserved = {key, modifiers}; };
        return recorder;
    };
    window->selectRow(4);
    window->startRecording();
    ASSERT_TRUE(window->recording());
    // The stop keys are kept from the program being recorded.
    EXPECT_EQ(reserved, std::make_pair(kStopVirtualKey, kModifierControl | kModifierShift));
    // The same button starts and stops the recording, so its text shows which of the two a click
    // will do.
    EXPECT_EQ(window->recordButton()->text(), "Sto&p");
    InputEvent key;
    key.kind = InputEvent::Kind::KeyDown;
    key.virtualKey = 'Q';
    key.time = 5;
    feed(key);
    key.kind = InputEvent::Kind::KeyUp;
    key.time = 9;
    feed(key);
    // This press and release play the user's click on the Stop button, which the recorder sees
    // like other input. It must not end up in the macro.
    InputEvent click;
    click.kind = InputEvent::Kind::ButtonDown;
    click.button = 1;
    click.time = 20;
    feed(click);
    click.kind = InputEvent::Kind::ButtonUp;
    feed(click);
    window->recordButton()->click();  // Stop
    EXPECT_FALSE(window->recording());
    ASSERT_EQ(window->list()->topLevelItemCount(), 7);
    EXPECT_EQ(row(window->list(), 5), (QStringList{"WM_KEYDOWN", "Q", "505"}));
    EXPECT_EQ(row(window->list(), 6), (QStringList{"WM_KEYUP", "Q", "509"}));
}

TEST(QuilltapeFrame, TheFrameHoldsTheEditorAndClosesWithIt) {
    test::TempFolder folder;
    test::ScriptedPrompter prompter;
    IniFile settings(folder.file("quilltape.ini"));
    const std::string path = folder.file("f.MAC");
    std::ofstream(path, std::ios::binary) << encodeMacroRecords({{256, 65, 1, 1, 0}});
    // Marks the editing warning as already accepted, so the one answer queued below belongs to the
    // filter question.
    settings.writeString(kWarnedSection, kWarnedKey, "1");
    QuilltapeMainWindow frame(prompter, settings);
    EXPECT_EQ(frame.windowTitle(), "Plexa Macro Recorder");
    ASSERT_TRUE(frame.start(path));
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.editor()->list()->topLevelItemCount(), 1);
    // Alt+M in the editor is its "Filter &Mouse", not the frame's "&Macro" menu.
    frame.editor()->list()->setFocus();
    prompter.expect(kButtonNo, "Filter");
    QTest::keyClick(frame.editor()->list(), Qt::Key_M, Qt::AltModifier);
    // The wait keeps events running until the question has been answered, which shows that the
    // shortcut reached the editor.
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompter.allAnswersUsed(); }));
    EXPECT_FALSE(frame.menuBar()->actions().front()->menu()->isVisible());
    // Leaving the editor must hide the frame too, as the next check shows.
    frame.editor()->exitWindow();
    EXPECT_FALSE(frame.isVisible());
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    qv::test::TempFolder config;
    // Set before QApplication exists, so that configuration looked up through this variable comes
    // from the temporary folder and not from the user's own. The folder is declared first and so
    // outlives the application.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
