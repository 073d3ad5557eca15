// DescribeItem: the one-line description of each kind of script item.
#include "script/describe_item.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Builds one script item per row and compares its one-line description with the expected text. The
// rows come from cases(), where small lambdas fill in just the fields that matter for an action. A
// separate test covers the length limit. Since many actions share the same item fields, the rows
// also record which field each action reads and in which order the parts appear.
struct DescribeCase {
    const char* name;
    ScriptItem item;
    std::string expected;
};

// Fields other than the action keep their defaults, so a row built with this alone shows what an
// item with nothing filled in gives.
ScriptItem item(std::string action) {
    ScriptItem result;
    result.Action = std::move(action);
    return result;
}

// The callable changes the local item through a reference before it is returned, so rows can be
// written inline.
template <class F>
ScriptItem with(std::string action, F fill) {
    ScriptItem result = item(std::move(action));
    fill(result);
    return result;
}

// The closing rows expect an empty text: some actions have no description, even with a field set
// as for Send Email, and an unknown action or one in the wrong letter case gives nothing either.
std::vector<DescribeCase> cases() {
    return {
        {"StartProgram",
         with("Start Program",
              [](ScriptItem& i) {
                  // Trailing blanks of both fields are dropped before they are joined with a
                  // single blank.
                  i.Command = "gedit notes.txt  ";
                  i.Path = "/home/me ";
              }),
         "gedit notes.txt /home/me"},
        {"WaitForProgramEnd",
         with("Wait for Program End", [](ScriptItem& i) { i.Command = "make"; }), "make"},
        {"StartScript",
         with("Start Script",
              [](ScriptItem& i) {
                  // For this action Path holds what happens after the jump rather than a folder,
                  // and it is appended in the same way.
                  i.Command = "/tmp/next.qvs";
                  i.Path = "Jump to (Execute and skip)";
              }),
         "/tmp/next.qvs Jump to (Execute and skip)"},
        {"CloseProgramNamed", with("Close Program", [](ScriptItem& i) { i.Command = "xterm"; }),
         "xterm"},
        {"CloseProgramBlank", item("Close Program"), "Window with focus"},
        {"SetValue",
         with("Set Value",
              [](ScriptItem& i) {
                  // The blank after SAVESIZE must not double the one before the equals sign. The
                  // bracketed name is shown as written, not replaced by its value.
                  i.Path = "SAVESIZE ";
                  i.Command = "[FILESIZE]";
              }),
         "SAVESIZE = [FILESIZE]"},
        {"IfValue",
         with("If Value...",
              [](ScriptItem& i) {
                  // The window fields are reused: the comparison operator sits in
                  // WindowTitleToCheckFor and the right-hand side in WaitForWindow.
                  i.Command = "SAVESIZE";
                  i.WindowTitleToCheckFor = "<>";
                  i.WaitForWindow = "[FILESIZE]";
              }),
         "SAVESIZE <> [FILESIZE]"},
        {"FileActions",
         with("File Actions",
              [](ScriptItem& i) {
                  // DDEType carries the name of the file operation, with the two paths in Command
                  // and Path.
                  i.DDEType = "Copy";
                  i.Command = "/a";
                  i.Path = "/b";
              }),
         "Copy ( /a , /b )"},
        {"SendKeystrokes",
         with("Send Keystrokes", [](ScriptItem& i) { i.Keystrokes = "Hello[Enter]"; }),
         "Hello[Enter]"},
        {"Dde",
         with("DDE",
              [](ScriptItem& i) {
                  i.DDEType = "Execute";
                  i.DDEApplicationName = "org.example.App";
                  i.DDEApplicationTopic = "/org/example";
              }),
         "Execute org.example.App /org/example"},
        {"DdeLong",
         with("DDE (Dynamic Data Exchange)",
              [](ScriptItem& i) {
                  // DDEType is left blank, yet its separator remains, so the expected text starts
                  // with a blank. Trimming the whole result would break this row.
                  i.DDEApplicationName = "svc";
                  i.DDEApplicationTopic = "/p";
              }),
         " svc /p"},
        {"DisplayMessage",
         with("Display Message",
              [](ScriptItem& i) {
                  // The message borrows the DDE name and topic fields, joined without any DDE type
                  // in front.
                  i.DDEApplicationName = "Backup done";
                  i.DDEApplicationTopic = "Note";
              }),
         "Backup done Note"},
        {"SetFocus", with("Set Focus", [](ScriptItem& i) { i.FocusOnWindow = "Untitled*"; }),
         "Untitled*"},
        {"WaitSecondsAndWindow",
         with("Wait",
              [](ScriptItem& i) {
                  // DDEApplicationName holds the word between the two conditions. The two rows
                  // that follow show that a missing half leaves neither its text nor a stray
                  // separator.
                  i.SecondsToWait = 10;
                  i.DDEApplicationName = "Or";
                  i.WaitForWindow = "Editor";
              }),
         "10 seconds Or Editor"},
        {"WaitSecondsOnly", with("Wait", [](ScriptItem& i) { i.SecondsToWait = 5; }), "5 seconds"},
        {"WaitWindowOnly", with("Wait", [](ScriptItem& i) { i.WaitForWindow = "~Saving"; }),
         "~Saving"},
        {"IfWindow",
         with("If Window...",
              [](ScriptItem& i) {
                  i.WindowTitleToCheckFor = "Editor";
                  i.WindowExistance = "Window Exists";
              }),
         "Editor - Window Exists"},
        {"IfWindowChild",
         with("If Window...",
              [](ScriptItem& i) {
                  // A filled FocusOnWindow adds a second name after a slash; when it is blank, as
                  // in the row before, the slash is left out too.
                  i.WindowTitleToCheckFor = "Editor";
                  i.FocusOnWindow = "Connect";
                  i.WindowExistance = "Window Doesn't Exist";
              }),
         "Editor/Connect - Window Doesn't Exist"},
        {"IfTimeElapsed", with("If Time Elapsed...", [](ScriptItem& i) { i.TimeElapsed = 30; }),
         "30 seconds"},
        {"EndIf", item("...End If"), ""},
        {"ExitScript", item("Exit Script"), ""},
        {"SendEmail", with("Send Email", [](ScriptItem& i) { i.EmailID = 4; }), ""},
        {"EndMarker", item("**End**"), ""},
        {"Unknown", with("Other", [](ScriptItem& i) { i.Command = "x"; }), ""},
        {"ActionCaseMatters", with("send keystrokes", [](ScriptItem& i) { i.Keystrokes = "a"; }),
         ""},
    };
}

class DescribeItemTest : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeItemTest, DescribesTheFieldsOfItsAction) {
    EXPECT_EQ(DescribeItem(GetParam().item), GetParam().expected);
}

// The row name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Actions, DescribeItemTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The limit applies to the joined text, not to each field: 120 characters of command, one blank
// and the first 7 of the path make 128.
TEST(DescribeItemWidth, IsCutTo128Characters) {
    ScriptItem keys = item("Send Keystrokes");
    keys.Keystrokes = std::string(200, 'k');
    EXPECT_EQ(DescribeItem(keys), std::string(128, 'k'));
    ScriptItem program = item("Start Program");
    program.Command = std::string(120, 'c');
    program.Path = "/some/long/folder";
    EXPECT_EQ(DescribeItem(program), std::string(120, 'c') + " /some/l");
}

}  // namespace
}  // namespace qv
