// The item form's rules without its window: pages and help per action, the working copies,
// what OK writes and refuses.
#include "script/script_item_editor.h"

#include <gtest/gtest.h>

#include "script/script_list.h"

namespace qv {
namespace {

// The table is pinned from three sides: its size, the tab each page names and its help and fields.
// A new action needs the count of 16 raised and a tab from kScriptActionTabs.
TEST(ScriptItemEditorTest, EveryActionHasItsTabPageAndHelp) {
    const auto& pages = scriptActionPages();
    ASSERT_EQ(pages.size(), 16u);
    for (const ScriptActionPage& page : pages) {
        EXPECT_NE(std::find(kScriptActionTabs.begin(), kScriptActionTabs.end(), page.tab),
                  kScriptActionTabs.end())
            << page.action;
        // Both checks below compare with this flag, so they work in both directions: these two
        // actions must have neither help nor fields, and an action outside the pair fails if
        // either one is empty.
        const bool noHelp = page.action == "...End If" || page.action == "Exit Script";
        EXPECT_EQ(page.help.empty(), noHelp) << page.action;
        EXPECT_EQ(page.fields().empty(), noHelp) << page.action;
    }
    EXPECT_EQ(scriptActionPage("Display Message")->help,
              "This will display a message with a title, and OK button.");
    EXPECT_EQ(scriptActionPage("Send Email")->help, "Send a message via the Internet.");
    // The action name and the page name can differ: the long DDE action opens the page called
    // "DDE". An unknown name gives a null pointer, so callers have to test the result.
    EXPECT_EQ(scriptActionPage("DDE (Dynamic Data Exchange)")->page, "DDE");
    EXPECT_EQ(scriptActionPage("Other")->page, "Other");
    EXPECT_EQ(scriptActionPage("No Such Action"), nullptr);
    // The bus form of "DDE" says how its three fields are used.
    const std::string dde(scriptActionPage("DDE")->help);
    // Looks for fragments instead of the whole text, so the help may be reworded as long as these
    // four survive.
    for (const char* word : {"bus name", "object path", "method", "already be running"})
        EXPECT_NE(dde.find(word), std::string::npos) << word;
}

// "Exit Script" has no entry of its own in the form. shownAction() gives the name on display,
// item().Action the stored one, and finish() returns an empty optional when the item is accepted.
// Both ways in are tried: an item loaded with the action, and the action chosen afterwards.
TEST(ScriptItemEditorTest, AnExitScriptItemShowsAsOtherAndIsStoredAsExitScript) {
    ScriptingRecord item = newScriptItemDefaults(3);
    item.Action = "Exit Script";
    ScriptItemEditor editor(item);
    EXPECT_EQ(editor.shownAction(), "Other");
    EXPECT_EQ(editor.page()->page, "Other");
    EXPECT_FALSE(editor.finish().has_value());
    EXPECT_EQ(editor.item().Action, "Exit Script");

    ScriptItemEditor chosen(newScriptItemDefaults(3));
    chosen.chooseAction("Exit Script");
    EXPECT_EQ(chosen.shownAction(), "Other");
    EXPECT_FALSE(chosen.finish().has_value());
    EXPECT_EQ(chosen.item().Action, "Exit Script");
}

// This item shows the same page as an "Exit Script" item, but here "Other" is the stored action
// itself. finish() then returns a box instead of accepting it and leaves the action as it was.
TEST(ScriptItemEditorTest, AnOtherItemWithoutRealActionIsReportedAndKeptAsOther) {
    ScriptingRecord item = newScriptItemDefaults(3);
    item.Action = "Other";
    ScriptItemEditor editor(item);
    const auto box = editor.finish();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, "Error");
    EXPECT_EQ(box->text, "\"Other\" script item not recorded correctly.  Re-enter.");
    EXPECT_EQ(editor.item().Action, "Other");
}

TEST(ScriptItemEditorTest, WorkingCopiesComeFromTheItemAndGoBackOnOk) {
    ScriptingRecord wait = newScriptItemDefaults(3);
    wait.Action = "Wait";
    // The And/Or copy takes the first three characters, so "Or and more" becomes "Or " with its
    // blank. "And" fills all three.
    wait.DDEApplicationName = "Or and more";
    ScriptItemEditor waitEditor(wait);
    EXPECT_EQ(waitEditor.andOr, "Or ");
    waitEditor.setText(ItemField::AndOr, "And");
    waitEditor.setText(ItemField::SecondsToWait, "12");
    waitEditor.finish();
    EXPECT_EQ(waitEditor.item().DDEApplicationName, "And");
    EXPECT_EQ(waitEditor.item().SecondsToWait, 12);

    ScriptingRecord message = newScriptItemDefaults(3);
    message.Action = "Display Message";
    // A Display Message item keeps its text and title in the DDE fields. DDEApplicationName held
    // the And/Or word of the Wait item above, so its meaning depends on Action.
    message.DDEApplicationName = "Backup done";
    message.DDEApplicationTopic = "Nightly";
    ScriptItemEditor messageEditor(message);
    EXPECT_EQ(messageEditor.text(ItemField::Message), "Backup done");
    EXPECT_EQ(messageEditor.text(ItemField::MessageTitle), "Nightly");
    // finish() cuts the text to the 80 characters that the item keeps: 100 go in, 80 are stored.
    // The title was not edited and must come back unchanged.
    messageEditor.setText(ItemField::Message, std::string(100, 'm'));
    messageEditor.finish();
    EXPECT_EQ(messageEditor.item().DDEApplicationName, std::string(80, 'm'));
    EXPECT_EQ(messageEditor.item().DDEApplicationTopic, "Nightly");
}

TEST(ScriptItemEditorTest, ConditionRadiosStoreTheirTextCutToTheField) {
    ScriptItemEditor editor(newScriptItemDefaults(3));
    editor.chooseAction("If Time Elapsed...");
    EXPECT_EQ(editor.item().IfTimeElapsed, "Greater Than");  // untouched default
    // The chosen text is stored at once, without finish(), and cut to 20 characters. The time
    // condition loses its end, while "Window Doesn't Exist" is exactly 20 long and fits.
    // IfTimeElapsed can therefore hold either the default "Greater Than" or a cut radio text.
    editor.setText(ItemField::TimeCondition, kTimeConditions[0]);
    EXPECT_EQ(editor.item().IfTimeElapsed, "Time Elapsed is Grea");
    editor.setText(ItemField::WindowCondition, kWindowConditions[1]);
    EXPECT_EQ(editor.item().WindowExistance, "Window Doesn't Exist");
}

TEST(ScriptItemEditorTest, FieldsWriteTheItemFieldsTheirActionUses) {
    struct Case {
        ItemField field;
        std::string ScriptingRecord::*member;
    };
    // Several form fields share one record field: six of these write Command and four write Path.
    // Mind the value names: SetValueName goes to Path, while ValueName goes to Command.
    const Case cases[] = {
        {ItemField::Keystrokes, &ScriptingRecord::Keystrokes},
        {ItemField::FocusWindow, &ScriptingRecord::FocusOnWindow},
        {ItemField::WaitWindow, &ScriptingRecord::WaitForWindow},
        {ItemField::WindowToCheck, &ScriptingRecord::WindowTitleToCheckFor},
        {ItemField::ValueName, &ScriptingRecord::Command},
        {ItemField::Comparison, &ScriptingRecord::WindowTitleToCheckFor},
        {ItemField::CompareTo, &ScriptingRecord::WaitForWindow},
        {ItemField::ProgramCommand, &ScriptingRecord::Command},
        {ItemField::StartIn, &ScriptingRecord::Path},
        {ItemField::Executable, &ScriptingRecord::Command},
        {ItemField::ScriptFile, &ScriptingRecord::Command},
        {ItemField::ScriptType, &ScriptingRecord::Path},
        {ItemField::DdeApplication, &ScriptingRecord::DDEApplicationName},
        {ItemField::DdeTopic, &ScriptingRecord::DDEApplicationTopic},
        {ItemField::DdeCommand, &ScriptingRecord::DDECommand},
        {ItemField::FileAction, &ScriptingRecord::DDEType},
        {ItemField::FileParameter1, &ScriptingRecord::Command},
        {ItemField::FileParameter2, &ScriptingRecord::Path},
        {ItemField::SetValueName, &ScriptingRecord::Path},
        {ItemField::SetValueValue, &ScriptingRecord::Command},
    };
    for (const Case& c : cases) {
        // A new editor for each case, because with shared record fields a "value" left by an
        // earlier case could make a later one pass.
        ScriptItemEditor editor(newScriptItemDefaults(3));
        editor.setText(c.field, "value");
        EXPECT_EQ(editor.item().*c.member, "value") << static_cast<int>(c.field);
        EXPECT_EQ(editor.text(c.field), "value");
    }
}

TEST(ScriptItemEditorTest, SecondsBeyondWhatTheRunnerCanTimeAreRefused) {
    ScriptItemEditor editor(newScriptItemDefaults(3));
    editor.chooseAction("Wait");
    // One above the upper limit. validate() can be asked again after each edit without finish(),
    // and the refused text does not block the next one: 999999 passes, then -1 is refused.
    editor.setText(ItemField::SecondsToWait, "1000000");
    auto box = editor.validate();
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->caption, "Range Error");
    EXPECT_EQ(box->text, "The value of Seconds To Wait must be between 0 and 999999.");
    editor.setText(ItemField::SecondsToWait, "999999");
    EXPECT_FALSE(editor.validate().has_value());
    editor.setText(ItemField::SecondsToWait, "-1");
    EXPECT_TRUE(editor.validate().has_value());
}

TEST(ScriptItemEditorTest, ATaskWithoutIdentityGetsTheInternalErrorBox) {
    const MessageBoxRequest box = internalErrorBox();
    EXPECT_EQ(box.caption, "Internal Error");
    EXPECT_EQ(box.text, "Unable to attach script to scheduled item.");
}

}  // namespace
}  // namespace qv
