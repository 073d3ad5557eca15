// The action table is complete and its parts agree: one row per action with every part; the
// form edits exactly the fields an action uses; every action with a line comes back whole from
// a script file; every action is described, in the list and in the printed script, from its
// own fields only.
#include "script/script_action_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "exchange/script_report.h"
#include "script/describe_item.h"
#include "script/script_file_format.h"
#include "script/script_file_io.h"
#include "script/script_item_editor.h"
#include "scripted_prompter.h"
#include "store/table_catalog.h"
#include "temp_folder.h"

namespace qv {
namespace {

using R = ScriptItem;

// Every stored field an action may use, each with the value a test item gives it.
struct MemberValue {
    // Refers to a string field or a number field of the item. The helpers branch on which of its
    // two member pointers is set and then use just the matching value below.
    ItemMember member;
    // Null in the number rows, so it may be read only after member.text has been found set;
    // assigning it to a std::string would be undefined.
    const char* text;
    std::int32_t number;
};
// No text and no number occurs twice, so a value that ends up in the wrong field is seen as a
// mismatch. A field that a table row uses needs an entry here, or the first test fails and itemOf
// would leave that field unfilled.
const MemberValue kValues[] = {
    {textMember(&R::Keystrokes, kItemLongText), "keys", 0},
    {numberMember(&R::SecondsToWait), nullptr, 5},
    {textMember(&R::WaitForWindow, kItemLongText), "wait", 0},
    {textMember(&R::FocusOnWindow, kItemLongText), "focus", 0},
    {textMember(&R::WindowExistance, kItemShortText), "exists", 0},
    {textMember(&R::WindowTitleToCheckFor, kItemLongText), "title", 0},
    {textMember(&R::IfTimeElapsed, kItemShortText), "less", 0},
    {numberMember(&R::TimeElapsed), nullptr, 30},
    {numberMember(&R::NextTaskID), nullptr, 7},
    {numberMember(&R::EmailID), nullptr, 4},
    {textMember(&R::Command, kItemLongText), "cmd", 0},
    {textMember(&R::Path, kItemLongText), "path", 0},
    {textMember(&R::DDEType, kItemShortText), "type", 0},
    {textMember(&R::DDEApplicationName, kItemDdeText), "name", 0},
    {textMember(&R::DDEApplicationTopic, kItemDdeText), "topic", 0},
    {textMember(&R::DDELinkItem, kItemDdeText), "link", 0},
    {textMember(&R::DDECommand, kItemDdeText), "command", 0},
};

// Compares by ItemMember's own equality, so text and number fields are looked up the same way.
bool uses(const ScriptActionRow& row, const ItemMember& member) {
    return std::find(row.fields.begin(), row.fields.end(), member) != row.fields.end();
}

// The argument that doesn't fit the member's kind is ignored, which lets the caller pass both
// without knowing whether the field is a text or a number.
void set(R& item, const MemberValue& value, const char* text, std::int32_t number) {
    if (value.member.text) item.*value.member.text = text;
    if (value.member.number) item.*value.member.number = number;
}

// An item of the row's action with its own fields filled; with `otherFields`, the fields it
// does not use hold something else, which nothing may take from it.
R itemOf(const ScriptActionRow& row, bool otherFields) {
    R item;
    // The row of Other has an empty text, so its item gets an empty Action, which reads back as
    // Other.
    item.Action = std::string(row.text);
    for (const MemberValue& value : kValues) {
        // With otherFields false, an unused field keeps the value a fresh item has. With it true,
        // the text and the 999 differ from every entry in kValues, so a leak into a line or a
        // description can be told from a field's own value.
        if (uses(row, value.member))
            set(item, value, value.text, value.number);
        else if (otherFields)
            set(item, value, "not this action's", 999);
    }
    return item;
}

// An empty text would leave the failure trace blank, so that row gets a readable name.
std::string actionName(const ScriptActionRow& row) {
    return row.text.empty() ? std::string("(any other text)") : std::string(row.text);
}

TEST(ScriptActionTable, EveryActionHasOneRowWithEveryPart) {
    // Collects page addresses to show that no two rows share a page; its size is also the number
    // of pages the form must offer.
    std::set<const ScriptActionPage*> pages;
    for (std::size_t i = 0; i < kScriptActionTable.size(); ++i) {
        const ScriptActionRow& row = kScriptActionTable[i];
        SCOPED_TRACE(actionName(row));
        // The rows stand in the order of the enum: the row at index i is for the action whose
        // value is i. An action inserted in the enum therefore needs its row at the same place.
        EXPECT_EQ(static_cast<std::size_t>(row.action), i);
        // The row's text must be the one the text table writes for the action. It matters for DDE,
        // which has two texts and is written with the first.
        EXPECT_EQ(row.text, textOfValue(kScriptActionTexts, row.action));
        EXPECT_NE(row.describe, nullptr);
        EXPECT_NE(row.reportDetails, nullptr);
        EXPECT_NE(row.run, nullptr);
        // Counting each field within its own list gives 1 when it is listed once and 2 or more for
        // a duplicate.
        for (const ItemMember& field : row.fields)
            EXPECT_EQ(std::count(row.fields.begin(), row.fields.end(), field), 1);
        // Without this check a field missing from kValues would stay unset in the test items, and
        // the later tests would pass without having looked at it.
        EXPECT_TRUE(std::all_of(row.fields.begin(), row.fields.end(), [](const ItemMember& m) {
            return std::any_of(std::begin(kValues), std::end(kValues),
                               [&](const MemberValue& v) { return v.member == m; });
        }));
        // Only the queue's own entries and unknown texts have neither a line nor a page.
        const bool queueOnly = row.action == ScriptAction::WaitForProgramEnd ||
                               row.action == ScriptAction::EndMarker ||
                               row.action == ScriptAction::Other;
        // Line and page go together: a row has both or neither.
        EXPECT_EQ(row.fileColumns.has_value(), !queueOnly);
        EXPECT_EQ(row.page != nullptr, !queueOnly);
        if (row.fileColumns) {
            // A line holds the action's text and five columns, as the expected lines further down
            // show, so an action can't claim more than five.
            EXPECT_LE(*row.fileColumns, 5u);
            // Columns are filled from the action's fields, so there can't be more columns than
            // fields. There may be fewer: the start operand of "Start Program" has no column.
            EXPECT_LE(*row.fileColumns, row.fields.size());
        }
        // The remaining checks read through the page pointer, which is null for the queue's own
        // entries and for Other.
        if (row.page == nullptr) continue;
        // The second part of the result is false when this address is already in the set.
        EXPECT_TRUE(pages.insert(row.page).second) << "a page shared by two actions";
        EXPECT_EQ(row.page->action, row.text);
        // A page whose tab isn't in the form's list of tabs would have no place to be shown.
        EXPECT_NE(std::find(kScriptActionTabs.begin(), kScriptActionTabs.end(), row.page->tab),
                  kScriptActionTabs.end());
        EXPECT_FALSE(row.page->page.empty());
    }
    // The form offers the pages in the table's order.
    const auto& offered = scriptActionPages();
    // Stops the test on a difference, because the loop below indexes the offered pages with a
    // counter that goes up once for each row with a page.
    ASSERT_EQ(offered.size(), pages.size());
    std::size_t next = 0;
    for (const ScriptActionRow& row : kScriptActionTable) {
        if (row.page != nullptr) {
            // Compares addresses, not contents: the offered entry must be the very page object the
            // row points to.
            EXPECT_EQ(&offered[next++].get(), row.page);
        }
    }
}

// Fields an action keeps that its page has no entry for: a DDE item's type and link item come
// only from script files.
bool keptFromFilesOnly(const ScriptActionRow& row, const ItemMember& field) {
    // The action is tested too because other actions edit the same member on their page: "File
    // Actions" stores its file action in DDEType.
    return row.action == ScriptAction::Dde &&
           (field.text == &R::DDEType || field.text == &R::DDELinkItem);
}

TEST(ScriptActionTable, EachPageEditsTheFieldsItsActionUsesAndNoOthers) {
    for (const ScriptActionRow& row : kScriptActionTable) {
        if (row.page == nullptr) continue;
        SCOPED_TRACE(actionName(row));
        // Gathers what the page can change from three sources: its entries, its buttons and its
        // limit. It is then compared with the row's fields in both directions.
        std::vector<ItemMember> edited;
        for (const PageRow& pageRow : row.page->rows) {
            // A row that is just a button has no entry of its own; what it changes is added by the
            // loop below.
            if (pageRow.shape != RowShape::Button) edited.push_back(storedMemberOf(pageRow.field));
            // Asked for every row, since an entry may also have a button beside it that fills
            // further fields.
            for (const ItemMember& member : membersSetBy(pageRow.button)) edited.push_back(member);
        }
        // A working copy must write back to the same text member that its entry is mapped to,
        // otherwise the edit would end up in another field.
        for (const WorkingCopy& copy : row.page->copies)
            EXPECT_EQ(storedMemberOf(copy.field).text, copy.stored);
        // The limit's member is null on a page without one.
        if (row.page->limit.member) edited.push_back(numberMember(row.page->limit.member));
        for (const ItemMember& member : edited)
            EXPECT_TRUE(uses(row, member)) << "the form edits a field the action does not use";
        // The other direction: each field of the action must be editable. As the two sides are
        // compared for equality, a field exempt through keptFromFilesOnly fails as well once the
        // page gains an entry for it.
        for (const ItemMember& field : row.fields) {
            const bool onPage = std::find(edited.begin(), edited.end(), field) != edited.end();
            EXPECT_EQ(onPage, !keptFromFilesOnly(row, field))
                << "field " << (&field - row.fields.data()) << " of the action";
        }
    }
}

// The form binds each entry to the Scripting table's field by name: the name must be the
// field's whose member the row edits.
TEST(ScriptActionTable, EveryPageFieldNamesTheTableFieldOfItsMember) {
    // Written out by hand so the names don't rest on the mapping under test. Two entries lead to
    // SCR:Command because several pages edit the same stored field.
    const std::pair<ItemField, const char*> named[] = {
        {ItemField::ProgramCommand, "SCR:Command"},
        {ItemField::Executable, "SCR:Command"},
        {ItemField::StartIn, "SCR:Path"},
        {ItemField::AndOr, "SCR:DDEApplicationName"},
        {ItemField::SecondsToWait, "SCR:SecondsToWait"},
        {ItemField::EmailMessage, "SCR:EmailID"}};
    for (const auto& [field, name] : named) EXPECT_EQ(storedFieldName(field), name);
    const TableDescriptor& table = scriptingTable();
    for (const ScriptActionPage& page : scriptActionPages()) {
        for (const ItemField field : page.fields()) {
            SCOPED_TRACE(std::string(page.action) + " " + storedFieldName(field));
            // The index is negative when the table has no field of that name, so it is checked
            // before it is used as a subscript.
            const int index = table.fieldIndex(storedFieldName(field));
            ASSERT_GE(index, 0);
            const FieldDescriptor& stored = table.fields[static_cast<std::size_t>(index)];
            ScriptItem item;
            const ItemMember member = storedMemberOf(field);
            // Writes through the table's descriptor, found by name, and reads through the member
            // pointer. The value arrives only if both lead to the same field. The item is new for
            // each entry, so no earlier write can make the check pass.
            if (member.text) {
                FieldAccess::setText(&item, stored, "written");
                EXPECT_EQ(item.*member.text, "written");
            } else {
                FieldAccess::setNumber(&item, stored, 4321);
                EXPECT_EQ(item.*member.number, 4321);
            }
        }
    }
}

TEST(ScriptActionTable, EveryOfferedActionOpensAndIsChosenOnItsOwnPage) {
    for (const ScriptActionRow& row : kScriptActionTable) {
        if (row.page == nullptr) continue;
        SCOPED_TRACE(actionName(row));
        R item;
        item.Action = std::string(row.text);
        // The first way to a page: an item that already carries the action's text is opened.
        EXPECT_EQ(ScriptItemEditor(item).page(), row.page);
        // The second way: an editor on a default item, where the action is then chosen by its
        // text.
        ScriptItemEditor chosen{R{}};
        chosen.chooseAction(row.text);
        EXPECT_EQ(chosen.page(), row.page);
        // The item is read after finish, so the check covers the finished item and not just the
        // page on show.
        chosen.finish();
        EXPECT_EQ(scriptActionOf(chosen.item()), row.action);
    }
}

// The line each action's test item is written as.
struct LineCase {
    // Compared with the row at the same position, so a case that is missing or out of order is
    // reported as such.
    ScriptAction action;
    const char* line;
};
// In the table's order, without the rows that have no line. Every line has six quoted values: the
// action's text and five columns, with unused ones empty. For Wait, the item holds SecondsToWait
// 5, WaitForWindow "wait", DDEApplicationName "name" and FocusOnWindow "focus", which gives
// "5","wait","name","focus","".
const LineCase kLines[] = {
    {ScriptAction::SendKeystrokes, R"("Send Keystrokes","keys","","","","")"},
    {ScriptAction::SetFocus, R"("Set Focus","focus","wait","","","")"},
    {ScriptAction::Wait, R"("Wait","5","wait","name","focus","")"},
    {ScriptAction::DisplayMessage, R"("Display Message","name","topic","","","")"},
    {ScriptAction::IfWindow, R"("If Window...","exists","title","focus","","")"},
    {ScriptAction::IfTimeElapsed, R"("If Time Elapsed...","less","30","","","")"},
    {ScriptAction::IfValue, R"("If Value...","cmd","title","wait","","")"},
    {ScriptAction::EndIf, R"("...End If","","","","","")"},
    {ScriptAction::StartProgram, R"("Start Program","cmd","path","name","30","")"},
    {ScriptAction::CloseProgram, R"("Close Program","cmd","","","","")"},
    {ScriptAction::StartScript, R"("Start Script","cmd","path","","","")"},
    {ScriptAction::Dde, R"("DDE","type","name","topic","link","command")"},
    {ScriptAction::FileActions, R"("File Actions","type","cmd","path","","")"},
    {ScriptAction::SendEmail, R"("Send Email","4","","","","")"},
    {ScriptAction::SetValue, R"("Set Value","path","cmd","","","")"},
    {ScriptAction::ExitScript, R"("Exit Script","","","","","")"},
};

TEST(ScriptActionTable, EveryActionWithALineComesBackWholeFromAScriptFile) {
    test::TempFolder dir;
    const std::string path = dir.file("every action.qvs");
    std::size_t withLine = 0;
    {
        // The block ends the appender's life before the file is read back.
        ScriptFileAppender file;
        ASSERT_EQ(file.open(path), 0);
        for (const ScriptActionRow& row : kScriptActionTable) {
            // The unused fields are filled with foreign values here; none of them may show up in
            // the line.
            const std::optional<ScriptLineRecord> line = scriptLineFromItem(itemOf(row, true));
            ASSERT_EQ(line.has_value(), row.fileColumns.has_value()) << actionName(row);
            if (!line) continue;
            // Guards the subscript below when the table has gained an action with a line but
            // kLines has not.
            ASSERT_LT(withLine, std::size(kLines));
            EXPECT_EQ(kLines[withLine].action, row.action);
            EXPECT_EQ(formatScriptLine(*line), std::string(kLines[withLine].line) + "\r\n");
            ASSERT_EQ(file.write(formatScriptLine(*line)), 0);
            ++withLine;
        }
        ASSERT_EQ(file.close(), 0);
    }
    // Catches the opposite case, an expected line that no row of the table produced.
    EXPECT_EQ(withLine, std::size(kLines));
    test::ScriptedPrompter prompter;  // no box: every line is recognised
    const std::vector<ScriptingRecord> items = loadScriptFileItems(path, 1, prompter);
    // Must hold before items and kLines are walked with one index; the items come back in the
    // order they were written.
    ASSERT_EQ(items.size(), withLine);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ScriptActionRow& row = scriptActionRow(kLines[i].action);
        SCOPED_TRACE(actionName(row));
        EXPECT_EQ(scriptActionOf(items[i]), row.action);
        // Every field of the action comes back but the start operand of "Start Program",
        // which no line carries.
        R expected = itemOf(row, false);
        if (row.action == ScriptAction::StartProgram) expected.DDEApplicationTopic.clear();
        // Goes through all fields, not just the action's own. The foreign values given on writing
        // must not come back, so an unused field must equal that of a fresh item.
        for (const MemberValue& value : kValues) {
            if (value.member.text)
                EXPECT_EQ(items[i].*value.member.text, expected.*value.member.text) << value.text;
            else
                EXPECT_EQ(items[i].*value.member.number, expected.*value.member.number);
        }
    }
}

// The two texts may differ for the same item: the list describes Wait as "5 seconds name wait",
// while the printed script has "5 seconds wait".
struct DescribedCase {
    ScriptAction action;
    const char* description;
    const char* reportDetails;
};

TEST(ScriptActionTable, EveryActionIsDescribedFromItsOwnFields) {
    // An empty text is an expectation too: "Send Email" holds the message number 4, yet neither
    // text mentions it.
    const DescribedCase cases[] = {
        {ScriptAction::SendKeystrokes, "keys", "keys"},
        {ScriptAction::SetFocus, "focus", "focus"},
        {ScriptAction::Wait, "5 seconds name wait", "5 seconds wait"},
        {ScriptAction::DisplayMessage, "name topic", ""},
        {ScriptAction::IfWindow, "title/focus - exists", "title"},
        {ScriptAction::IfTimeElapsed, "30 seconds", "30 seconds"},
        {ScriptAction::IfValue, "cmd title wait", ""},
        {ScriptAction::EndIf, "", ""},
        {ScriptAction::StartProgram, "cmd path", "cmd path"},
        {ScriptAction::CloseProgram, "cmd", ""},
        {ScriptAction::StartScript, "cmd path", ""},
        {ScriptAction::Dde, "type name topic", "type name topic"},
        {ScriptAction::FileActions, "type ( cmd , path )", ""},
        {ScriptAction::SendEmail, "", ""},
        {ScriptAction::SetValue, "path = cmd", ""},
        {ScriptAction::ExitScript, "", ""},
        {ScriptAction::WaitForProgramEnd, "cmd path", ""},
        {ScriptAction::EndMarker, "", ""},
        {ScriptAction::Other, "", ""},
    };
    // A set, so that an action listed twice can't hide one that is missing.
    std::set<ScriptAction> covered;
    for (const DescribedCase& c : cases) {
        const ScriptActionRow& row = scriptActionRow(c.action);
        SCOPED_TRACE(actionName(row));
        covered.insert(c.action);
        // The same texts must come out whether the unused fields are blank or hold foreign values;
        // a difference means that a description reads a field its action doesn't own.
        for (const bool otherFields : {false, true}) {
            const R item = itemOf(row, otherFields);
            EXPECT_EQ(DescribeItem(item), c.description);
            EXPECT_EQ(scriptReportDetails(item).toStdString(), c.reportDetails);
        }
    }
    // Makes a newly added action fail here until it has a case.
    EXPECT_EQ(covered.size(), kScriptActionTable.size());
}

}  // namespace
}  // namespace qv
