// Script file lines: the exact text written, what the reader accepts, and the column mapping
// of every action in both directions.
#include "script/script_file_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace qv {
namespace {

// Omitted columns default to empty strings, so a test names just the columns it is about. Used as
// an expected value, the record then also demands that the remaining columns are empty.
ScriptLineRecord lineOf(std::string type, std::string f1 = {}, std::string f2 = {},
                        std::string f3 = {}, std::string f4 = {}, std::string f5 = {}) {
    // Aggregate initialisation goes by position, so this order has to match the declaration order
    // in ScriptLineRecord: the type first, then Field1 to Field5.
    return {std::move(type), std::move(f1), std::move(f2),
            std::move(f3),   std::move(f4), std::move(f5)};
}

// Uses EXPECT rather than ASSERT, so one call reports each differing column. The expected type is
// appended to the field messages because loops and the parameterised test share this helper, and a
// bare field mismatch would not tell which record failed.
void expectLine(const ScriptLineRecord& actual, const ScriptLineRecord& expected) {
    EXPECT_EQ(actual.Type, expected.Type);
    EXPECT_EQ(actual.Field1, expected.Field1) << expected.Type;
    EXPECT_EQ(actual.Field2, expected.Field2) << expected.Type;
    EXPECT_EQ(actual.Field3, expected.Field3) << expected.Type;
    EXPECT_EQ(actual.Field4, expected.Field4) << expected.Type;
    EXPECT_EQ(actual.Field5, expected.Field5) << expected.Type;
}

TEST(ScriptLineText, SixQuotedFieldsWithCrLf) {
    // All six columns are written even when empty: one filled field still gives five commas and
    // four empty pairs of quotes.
    EXPECT_EQ(formatScriptLine(lineOf("Wait", "5")), "\"Wait\",\"5\",\"\",\"\",\"\",\"\"\r\n");
    // Trailing blanks of the type and the fields are dropped before quoting.
    EXPECT_EQ(formatScriptLine(lineOf("Set Focus  ", "Untitled - Editor   ")),
              "\"Set Focus\",\"Untitled - Editor\",\"\",\"\",\"\",\"\"\r\n");
    // A quote inside a field is doubled, while a comma needs no escape because the field is
    // already quoted.
    EXPECT_EQ(formatScriptLine(lineOf("Send Keystrokes", "say \"hi\", then [Enter]")),
              "\"Send Keystrokes\",\"say \"\"hi\"\", then [Enter]\",\"\",\"\",\"\",\"\"\r\n");
}

// Every line is one record: a line break inside a field is written as a blank.
TEST(ScriptLineText, QuotesAndCommasSurviveARoundTripLineBreaksBecomeBlanks) {
    // The hard cases for the quoting rule: a field holding one quote is written as four quote
    // characters (opening, doubled pair, closing), and a field of two quotes as six. Leading
    // blanks survive because they stand inside the quotes.
    const std::vector<ScriptLineRecord> written = {
        lineOf("Display Message", "a, b, \"c\"", "\"", ",", "\"\"", "x\r\ny"),
        lineOf("Send Keystrokes", "  leading blanks", "", "", "", "end,"),
        lineOf("Wait", "3"),
    };
    std::string text;
    for (const auto& line : written) text += formatScriptLine(line);
    std::vector<std::size_t> unbalanced;
    const auto read = parseScriptLines(text, &unbalanced);
    EXPECT_TRUE(unbalanced.empty());
    ASSERT_EQ(read.size(), written.size());
    // CR and LF each become one blank, so "x\r\ny" comes back with two blanks. This record
    // therefore needs its own expected value, while the others are compared with what was written.
    expectLine(read[0], lineOf("Display Message", "a, b, \"c\"", "\"", ",", "\"\"", "x  y"));
    for (std::size_t i = 1; i < read.size(); ++i) expectLine(read[i], written[i]);
}

// A line whose quotes do not balance is skipped and named; it never swallows the next line.
TEST(ScriptLineText, AnUnbalancedQuoteCostsOnlyItsOwnLine) {
    // The first line never closes its second field. In the fourth, the two quotes after Editor
    // read as one escaped quote, so that field stays open too. CRLF, a lone LF and a lone CR each
    // end a line.
    const std::string text =
        "\"Send Keystrokes\",\"abc\r\n"
        "\"Wait\",\"5\",\"\",\"\",\"\",\"\"\r\n"
        "\n"
        "\"Set Focus\",\"Editor\"\"\r"
        "\"Exit Script\"";
    std::vector<std::size_t> unbalanced;
    const auto lines = parseScriptLines(text, &unbalanced);
    // Numbers count physical lines from 1, including the empty third line. The bad Set Focus line
    // is therefore 4, although it is only the third line with text.
    EXPECT_EQ(unbalanced, (std::vector<std::size_t>{1, 4}));
    ASSERT_EQ(lines.size(), 2u);
    expectLine(lines[0], lineOf("Wait", "5"));
    expectLine(lines[1], lineOf("Exit Script"));
}

TEST(ScriptLineText, ReaderAcceptsLooseFiles) {
    // Covers a UTF-8 byte order mark, unquoted fields, blanks around fields both bare and quoted,
    // mixed line ends, eight columns instead of six, and a last line without a line end.
    const std::string text =
        "\xEF\xBB\xBFWait,5\n"
        "\n"
        "   \r\n"
        "Send Keystrokes, Hello World ,\"quoted\"\r"
        " \"Set Focus\" , \"Editor\"\r\n"
        "\"Start Script\",\"next.qvs\",\"Jump\",\"\",\"\",\"\",\"extra\",\"more\"\n"
        "\"Exit Script\"";
    const auto lines = parseScriptLines(text);
    // Seven lines give five records: the empty line and the one holding only blanks produce none.
    ASSERT_EQ(lines.size(), 5u);
    expectLine(lines[0], lineOf("Wait", "5"));
    expectLine(lines[1], lineOf("Send Keystrokes", "Hello World", "quoted"));
    expectLine(lines[2], lineOf("Set Focus", "Editor"));
    // Columns after the sixth are dropped, so "extra" and "more" appear nowhere in the record.
    expectLine(lines[3], lineOf("Start Script", "next.qvs", "Jump"));
    expectLine(lines[4], lineOf("Exit Script"));
}

TEST(ScriptLineText, ALineOfEmptyQuotesIsKept) {
    // Unlike a blank line, this one has columns, so it yields a record with an empty type. Such a
    // type has no mapping and is turned away later, by scriptItemFromLine.
    const auto lines = parseScriptLines("\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Type, "");
}

TEST(ScriptLineText, ReaderCutsTypeAndFields) {
    const std::string longType(25, 't');
    const std::string longField(100, 'f');
    // The text passes through the writer and then the reader, so the limits of 20 characters for
    // the type and 80 for a field hold for the pair.
    const auto lines = parseScriptLines(formatScriptLine(lineOf(longType, longField)));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Type, std::string(20, 't'));
    EXPECT_EQ(lines[0].Field1, std::string(80, 'f'));
}

// An item with every field set to a value naming it, so a column shows where it came from.
ScriptingRecord everyFieldSet(const std::string& action) {
    ScriptingRecord item;
    item.ID = 7;
    // ID, Sequence and the change stamps are set although no expected line contains them. If an
    // export put one of them into a column, the comparison would show it.
    item.Sequence = 3;
    item.Action = action;
    item.Keystrokes = "keys";
    // The numbers differ from each other, so "11", "22" or "33" in a column identifies
    // SecondsToWait, TimeElapsed or EmailID.
    item.SecondsToWait = 11;
    item.WaitForWindow = "waitfor";
    item.FocusOnWindow = "focuson";
    item.WindowExistance = "exists";
    item.WindowTitleToCheckFor = "checkfor";
    item.IfTimeElapsed = "elapsed";
    item.TimeElapsed = 22;
    item.NextTaskID = 5;
    item.NetworkUser = "someone";
    item.LastChangeDate = 80000;
    item.LastChangeTime = 100;
    item.OriginalID = 9;
    item.EmailID = 33;
    item.Command = "command";
    item.Path = "path";
    item.DDEType = "ddetype";
    item.DDEApplicationName = "appname";
    item.DDEApplicationTopic = "topic";
    item.DDELinkItem = "linkitem";
    item.DDECommand = "ddecommand";
    return item;
}

// How many fields of an item hold something other than blank or zero, the action left out.
int filledFields(const ScriptingRecord& r) {
    int n = 0;
    // The fields are listed by hand. A field added to ScriptingRecord has to be added here or to
    // the numbers below, otherwise an import that fills it by mistake goes unnoticed.
    for (const std::string* t :
         {&r.Keystrokes, &r.WaitForWindow, &r.FocusOnWindow, &r.WindowExistance,
          &r.WindowTitleToCheckFor, &r.IfTimeElapsed, &r.NetworkUser, &r.Command, &r.Path,
          &r.DDEType, &r.DDEApplicationName, &r.DDEApplicationTopic, &r.DDELinkItem,
          &r.DDECommand}) {
        n += t->empty() ? 0 : 1;
    }
    for (std::int32_t v : {r.ID, r.Sequence, r.SecondsToWait, r.TimeElapsed, r.NextTaskID,
                           r.LastChangeDate, r.LastChangeTime, r.OriginalID, r.EmailID}) {
        n += v == 0 ? 0 : 1;
    }
    return n;
}

// The type of the line doubles as the action to export, so one record gives both the input and the
// expected output.
struct MappingCase {
    ScriptLineRecord line;  // what an item with every field set exports as
    int columns;            // columns the action uses
};

class ColumnMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ColumnMappingTest, ExportsTheMappedFieldsAndImportsThemBack) {
    const MappingCase& c = GetParam();
    // The full item is exported, the line is imported into a blank item, and that item is exported
    // again. A column imported into the wrong field would be missing or misplaced in the second
    // line.
    const auto line = scriptLineFromItem(everyFieldSet(c.line.Type));
    // Reading an empty optional is undefined, so the test has to stop here when the action has no
    // mapping.
    ASSERT_TRUE(line.has_value());
    expectLine(*line, c.line);

    ScriptingRecord imported;
    ASSERT_TRUE(scriptItemFromLine(*line, imported));
    EXPECT_EQ(imported.Action, c.line.Type);
    // The count catches an import that fills more fields than the line has columns, which the
    // second export could not show.
    EXPECT_EQ(filledFields(imported), c.columns) << c.line.Type;
    const auto again = scriptLineFromItem(imported);
    ASSERT_TRUE(again.has_value());
    expectLine(*again, c.line);
}

// Each expected text names the item field it came from, which shows how the columns share fields:
// "Display Message" keeps its texts in DDEApplicationName and DDEApplicationTopic, and "Wait"
// keeps its fourth column in FocusOnWindow.
INSTANTIATE_TEST_SUITE_P(
    EveryAction, ColumnMappingTest,
    ::testing::Values(
        MappingCase{lineOf("Close Program", "command"), 1},
        MappingCase{lineOf("Display Message", "appname", "topic"), 2},
        // The start operation (DDEApplicationTopic) is not part of the line.
        MappingCase{lineOf("Start Program", "command", "path", "appname", "22"), 4},
        MappingCase{lineOf("Send Keystrokes", "keys"), 1},
        MappingCase{lineOf("DDE", "ddetype", "appname", "topic", "linkitem", "ddecommand"), 5},
        MappingCase{lineOf("Set Focus", "focuson", "waitfor"), 2},
        MappingCase{lineOf("Wait", "11", "waitfor", "appname", "focuson"), 4},
        MappingCase{lineOf("If Window...", "exists", "checkfor", "focuson"), 3},
        MappingCase{lineOf("If Time Elapsed...", "elapsed", "22"), 2},
        MappingCase{lineOf("...End If"), 0}, MappingCase{lineOf("Exit Script"), 0},
        MappingCase{lineOf("File Actions", "ddetype", "command", "path"), 3},
        MappingCase{lineOf("Send Email", "33"), 1},
        MappingCase{lineOf("Set Value", "path", "command"), 2},
        MappingCase{lineOf("If Value...", "command", "checkfor", "waitfor"), 3},
        MappingCase{lineOf("Start Script", "command", "path"), 2}));

TEST(ColumnMapping, LongDdeNameIsWrittenAsDde) {
    // The second name is the first one cut to 20 characters, the length at which the reader cuts a
    // type. Both have to select the same mapping, and Field5 shows that the columns are filled
    // too, not only the name replaced.
    for (const char* action : {"DDE (Dynamic Data Exchange)", "DDE (Dynamic Data Ex"}) {
        const auto line = scriptLineFromItem(everyFieldSet(action));
        ASSERT_TRUE(line.has_value()) << action;
        EXPECT_EQ(line->Type, "DDE");
        EXPECT_EQ(line->Field5, "ddecommand");
    }
}

TEST(ColumnMapping, ActionsWithoutMappingAreNeitherWrittenNorRead) {
    // "wait" is here because names are matched with their case.
    for (const char* action : {"Other", "wait", "**End**", "Wait for Program End", ""}) {
        EXPECT_FALSE(scriptLineFromItem(everyFieldSet(action)).has_value()) << action;
        EXPECT_FALSE(isScriptLineType(action)) << action;
        ScriptingRecord item;
        EXPECT_FALSE(scriptItemFromLine(lineOf(action, "x", "y"), item)) << action;
        // The action is set even though the call returns false and the columns are ignored.
        // loadScriptFileItems returns such an item for an unknown type, so its action has to
        // remain readable.
        EXPECT_EQ(item.Action, action);
        EXPECT_EQ(filledFields(item), 0);
    }
    // Trailing blanks do not count in the comparison.
    EXPECT_TRUE(isScriptLineType("Wait   "));
}

TEST(ColumnMapping, TextsAreCutToTheLineAndToTheItemField) {
    ScriptingRecord item;
    item.Action = "Send Keystrokes";
    item.Keystrokes = std::string(200, 'k');
    const auto line = scriptLineFromItem(item);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->Field1, std::string(80, 'k'));

    // "If Window..." keeps its condition in a 20-character field.
    ScriptingRecord imported;
    // The record is built directly, without the reader, so the cut from 30 to 20 characters
    // happens in scriptItemFromLine itself.
    ASSERT_TRUE(scriptItemFromLine(lineOf("If Window...", std::string(30, 'c'), "t"), imported));
    EXPECT_EQ(imported.WindowExistance, std::string(20, 'c'));
    EXPECT_EQ(imported.WindowTitleToCheckFor, "t");
}

TEST(ColumnMapping, AWaitLineWithOnlySeconds) {
    // Missing columns and empty columns have to give the same item.
    for (const char* text : {"\"Wait\",\"10\",\"\",\"\",\"\",\"\"\r\n", "\"Wait\",\"10\"\r\n"}) {
        const auto lines = parseScriptLines(text);
        ASSERT_EQ(lines.size(), 1u);
        ScriptingRecord item;
        ASSERT_TRUE(scriptItemFromLine(lines[0], item));
        EXPECT_EQ(item.Action, "Wait");
        EXPECT_EQ(item.SecondsToWait, 10);
        EXPECT_EQ(item.WaitForWindow, "");
        EXPECT_EQ(item.DDEApplicationName, "");
        EXPECT_EQ(filledFields(item), 1);
    }
}

TEST(ColumnMapping, AnEmptyWaitLineIsAWaitOfNoTime) {
    const auto lines = parseScriptLines("\"Wait\",\"\",\"\",\"\",\"\",\"\"\r\n");
    ASSERT_EQ(lines.size(), 1u);
    ScriptingRecord item;
    ASSERT_TRUE(scriptItemFromLine(lines[0], item));
    EXPECT_EQ(item.Action, "Wait");
    // An empty number column reads as 0, so nothing but the action is set, and the line is still
    // accepted.
    EXPECT_EQ(filledFields(item), 0);
}

TEST(ScriptLineNumber, ReadsWholeNumbers) {
    // Blanks around the number and a sign are accepted, and a fraction is cut off, so "2.9" gives
    // 2. Text that is not a number as a whole gives 0 rather than its leading digits: "12x" is 0,
    // not 12. A value too large for 32 bits stops at INT32_MAX instead of wrapping, and leading
    // zeros do not mean octal.
    const struct {
        const char* text;
        std::int32_t number;
    } cases[] = {{"5", 5},   {"", 0},    {"abc", 0},  {" 7 ", 7},
                 {"2.9", 2}, {"-3", -3}, {"+4", 4},   {"12x", 0},
                 {"1e3", 0}, {"-", 0},   {".5", 0},   {"99999999999", INT32_MAX},
                 {"007", 7}, {"3.", 3},  {"1.2.3", 0}};
    for (const auto& c : cases) EXPECT_EQ(scriptLineNumber(c.text), c.number) << c.text;
}

}  // namespace
}  // namespace qv
