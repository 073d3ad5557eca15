// Export to a script file: which events become lines, the pauses, the key notation, and the
// message that follows every export.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "macroedit/macro_editor.h"
#include "macroedit/macro_export.h"
#include "script/key_names.h"
#include "script/script_file_format.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace qv {
namespace {

// Checks how recorded events turn into script lines, how the script reaches the disk, which format
// a file name selects, and the question asked before direct editing. Events are written as
// message, low parameter, high parameter, time in milliseconds and window. scriptText joins the
// formatted lines so that a test can compare the exact text. Answers to message boxes are queued
// with expect before the call that shows them, and boxes() keeps what was shown.
std::string scriptText(const std::vector<MacroEvent>& events) {
    std::string text;
    for (const auto& line : macroScriptLines(events).lines) text += formatScriptLine(line);
    return text;
}

TEST(MacroExport, KeyPressesBecomeKeystrokeLinesWithPausesOfTwoSecondsOrMore) {
    const std::vector<MacroEvent> events = {
        {512, 10, 10, 100, 0},  // mouse: dropped
        {256, 65, 1, 2500, 0},  // 2.5 s after the start: "Wait 2" first
        {257, 65, 1, 2600, 0},  // release: dropped
        {256, 66, 1, 4000, 0},  // 1.5 s later: no pause
        {256, 66, 1, 6400, 0},  // auto-repeat, 2.4 s later: pause 2
        {258, 98, 1, 6401, 0},  // character: dropped
        {7, 0, 0, 6402, 0},     // focus: dropped
    };
    // A pause is a line of its own in front of the key it delays, in whole seconds: 2500 ms and
    // 2400 ms both give "2", and 1500 ms gives no line.
    EXPECT_EQ(scriptText(events),
              "\"Wait\",\"2\",\"\",\"\",\"\",\"\"\r\n"
              "\"Send Keystrokes\",\"[AKEY]\",\"\",\"\",\"\",\"\"\r\n"
              "\"Send Keystrokes\",\"[BKEY]\",\"\",\"\",\"\",\"\"\r\n"
              "\"Wait\",\"2\",\"\",\"\",\"\",\"\"\r\n"
              "\"Send Keystrokes\",\"[BKEY]\",\"\",\"\",\"\",\"\"\r\n");
    const MacroScript script = macroScriptLines(events);
    // The auto-repeat counts as a press, the Wait lines do not: 3 presses and 4 dropped events
    // make up the 7 given.
    EXPECT_EQ(script.keyPresses, 3u);
    EXPECT_EQ(script.dropped, 4u);
}

TEST(MacroExport, ModifiersHeldDownPrefixTheKeysPressedMeanwhile) {
    const std::vector<MacroEvent> events = {
        {256, 16, 1, 0, 0},    {256, 72, 1, 1, 0},    {257, 72, 1, 2, 0},    {257, 16, 1, 3, 0},
        {256, 17, 1, 4, 0},    {260, 18, 1, 5, 0},    {256, 46, 1, 6, 0},    {257, 46, 1, 7, 0},
        {261, 18, 1, 8, 0},    {257, 17, 1, 9, 0},    {260, 18, 1, 10, 0},   {260, 115, 1, 11, 0},
        {261, 18, 1, 12, 0},   {256, 13, 1, 13, 0},   {256, 0xBC, 1, 14, 0}, {256, 0xA0, 1, 15, 0},
        {256, 0xBF, 1, 16, 0}, {256, 0x31, 1, 17, 0}, {257, 0xA0, 1, 18, 0}, {256, 0xDB, 1, 19, 0},
        {256, 0x7C, 1, 20, 0},  // F13: no name in the notation
    };
    const MacroScript script = macroScriptLines(events);
    std::vector<std::string> keys;
    for (const auto& line : script.lines) keys.push_back(line.Field1);
    // Modifiers give no line of their own. Alt arrives as message 260 and must be tracked like the
    // 256 presses, and 0xA0 counts as Shift just as 16 does. Shift with 0xBF becomes the character
    // "?", while Shift with 1 keeps the bracket form.
    EXPECT_EQ(keys, (std::vector<std::string>{"[SHIFTH]", "[CTRLALTDELETE]", "[ALTF4]",
                                              "[ENTERKEY]", ",", "?", "[SHIFT1]", "[[]"}));
}

TEST(MacroExport, EveryKeyNameWrittenIsOneTheScriptEngineKnows) {
    for (int key = 8; key < 256; ++key) {
        for (int mods = 0; mods < 8; ++mods) {
            // The three bits of mods set the three flags, so 5 (binary 101) sets the first and the
            // third.
            const std::string text =
                scriptKeyText(key, {(mods & 1) != 0, (mods & 2) != 0, (mods & 4) != 0});
            // Plain characters such as "," and the escaped bracket "[[]" hold no key name to look
            // up.
            if (text.size() < 3 || text == "[[]") continue;
            ASSERT_EQ(text.front(), '[');
            const auto code = LookupKeyName(text.substr(1, text.size() - 2));
            ASSERT_TRUE(code.has_value()) << text;
            // Only the low byte is the key; what the code carries above it is not compared here.
            EXPECT_EQ(*code & 0xFF, key) << text;
        }
    }
}

TEST(MacroExport, TheFileIsReplacedAndTheWarningAlwaysFollows) {
    test::TempFolder folder;
    const std::string path = folder.file("out.QVS");
    // The old text is there so that an empty result proves the file was replaced, not merely left
    // uncreated.
    std::ofstream(path) << "old contents\r\n";
    MacroList list;
    list.load({{512, 1, 1, 1, 0}, {513, 1, 1, 2, 0}});
    test::ScriptedPrompter prompter;
    prompter.expect(kButtonOk, "Warning");
    ASSERT_TRUE(SaveOrExport(list, path, prompter));  // capitals: still a script
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_EQ(text.str(), "");  // only mouse events: an empty script
    EXPECT_EQ(prompter.boxes()[0].text, kExportWarning);

    // Two answers are queued because a failed export shows its error and then still shows the
    // warning; with the box from the first export that makes three.
    prompter.expect(kButtonOk, "Error");
    prompter.expect(kButtonOk, "Warning");
    EXPECT_FALSE(ExportMacroScript(list, folder.file("no/such/folder/x.qvs"), prompter));
    ASSERT_EQ(prompter.boxes().size(), 3u);
    EXPECT_EQ(
        prompter.boxes()[1].text.rfind("Error opening " + folder.file("no/such/folder/x.qvs"), 0),
        0u);
}

TEST(MacroSave, TheFileNameChoosesMacroScriptOrError) {
    EXPECT_EQ(saveKindFor("/home/a/x.MAC"), SaveKind::Macro);
    EXPECT_EQ(saveKindFor("/home/a/x.qvs"), SaveKind::Script);
    EXPECT_EQ(saveKindFor("/home/a/x.QVS"), SaveKind::Script);
    EXPECT_EQ(saveKindFor("/home/a/x.mac.qvs"), SaveKind::Macro);  // ".mac" is tested first
    EXPECT_EQ(saveKindFor("/home/a/x.txt"), SaveKind::BadExtension);
    EXPECT_EQ(saveKindFor("/home/a/macro"), SaveKind::Macro);
    EXPECT_EQ(saveKindFor("/home/a/.config/macro"), SaveKind::Macro);  // folders do not count

    test::TempFolder folder;
    MacroList list;
    list.load({{256, 65, 1, 1, 0}});
    test::ScriptedPrompter prompter;
    prompter.expect(kButtonOk, "Error");
    EXPECT_FALSE(SaveOrExport(list, folder.file("x.txt"), prompter));
    EXPECT_EQ(prompter.boxes()[0].text, "The file extension must be .MAC or .QVS");
    // A refused extension must not leave even an empty file behind.
    EXPECT_FALSE(std::ifstream(folder.file("x.txt")).good());
    EXPECT_TRUE(SaveOrExport(list, folder.file("plain"), prompter));
    // Opening at the end makes tellg the file size: 20 bytes are one record of five 4-byte fields,
    // so a name without extension was saved as a macro.
    EXPECT_EQ(std::ifstream(folder.file("plain"), std::ios::ate | std::ios::binary).tellg(), 20);
}

TEST(MacroWarning, TheDirectEditWarningIsShownUntilAcceptedOnce) {
    test::TempFolder folder;
    IniFile settings(folder.file("quilltape.ini"));
    test::ScriptedPrompter prompter;
    prompter.expect(kButtonNo, "Warning");
    EXPECT_FALSE(confirmDirectEdit(settings, prompter));
    // No is the preselected answer, and giving it is not remembered: the next call asks again.
    EXPECT_EQ(prompter.boxes()[0].defaultButton, kButtonNo);
    EXPECT_EQ(prompter.boxes()[0].buttons, kButtonYes + kButtonNo);
    prompter.expect(kButtonYes, "Warning");
    EXPECT_TRUE(confirmDirectEdit(settings, prompter));
    EXPECT_EQ(settings.readString("Plexa Macro Recorder", "Warned"), "1");
    // No answer is queued for this call; the stored "1" alone must let it through, so the count of
    // boxes stays at 2.
    EXPECT_TRUE(confirmDirectEdit(settings, prompter));
    EXPECT_EQ(prompter.boxes().size(), 2u);
}

}  // namespace
}  // namespace qv
