// The standard warnings: caption, text, buttons, preselected button and whether they end the
// program, for the kinds whose wording other tests do not already pin down.
#include "store/warnings.h"

#include <gtest/gtest.h>

#include "scripted_prompter.h"

namespace qv::test {
namespace {

// One row of the table at the end of the suite: the arguments for Warning(), then what the box and
// the outcome must hold. No pointer may be null, because the test dereferences `exitText` and
// compares the other strings; a kind that takes no second argument passes "".
struct WarningCase {
    WarningKind kind;
    const char* a;
    const char* b;
    const char* caption;
    const char* text;
    int buttons;
    int preselected;
    const char* exitText;  // empty: does not end the program
};

// Shared by all rows. Its third field is 0, yet the expected texts print "Record Not Found (35)",
// so the number shown for this error does not come from that field. The store-specific test
// further down covers the case where it does.
const StoreError kError{StoreCode::NotFound, "Record Not Found", 0, {}};

class WarningTexts : public ::testing::TestWithParam<WarningCase> {};

// Runs once per row with a fresh prompter and StoreWarnings, so no error or queued answer carries
// over from one kind to the next.
TEST_P(WarningTexts, ShowTheFixedWording) {
    const WarningCase& c = GetParam();
    ScriptedPrompter prompter;
    StoreWarnings warnings(prompter);
    warnings.setError(kError);
    // Queued before the call because Warning() needs its answer while it runs. No caption is given
    // here, as the caption is compared below with the rest of the box.
    prompter.expect(c.preselected);
    WarningOutcome outcome = warnings.Warning(c.kind, c.a, c.b);
    // Stops the test here if no box was recorded, since boxes()[0] would then be out of range.
    ASSERT_EQ(prompter.boxes().size(), 1u);
    const MessageBoxRequest& box = prompter.boxes()[0];
    EXPECT_EQ(box.caption, c.caption);
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.buttons, c.buttons);
    EXPECT_EQ(box.defaultButton, c.preselected);
    // A lone OK button expects the information icon and any other set the exclamation icon:
    // ConfirmStopLoading, with OK and Cancel, expects Exclamation.
    EXPECT_EQ(box.icon, c.buttons == kButtonOk ? BoxIcon::Information : BoxIcon::Exclamation);
    EXPECT_EQ(outcome.button, c.preselected);
    // An empty `exitText` starts with the terminator, so this expects false for Range and true for
    // CreateError, whose text is "File Creation Error!".
    EXPECT_EQ(outcome.endsProgram, *c.exitText != '\0');
    EXPECT_EQ(outcome.exitText, c.exitText);
}

// Strings are compared whole, so double spaces, line breaks and a missing final full stop all
// count. Two kinds appear twice because the first argument selects the wording: EndOfViewedFile
// with "Down" or "Up", and ProcessWriteError with "Put" or "Delete", where the second argument
// names the file.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WarningTexts,
    ::testing::Values(
        WarningCase{WarningKind::KeyRebuildError, "QV97!s", "", "Key Rebuild Error",
                    "Error: (Record Not Found (35)) repairing key for QV97!s.  Press OK to end "
                    "this application.",
                    kButtonOk, kButtonOk, "Error Rebuilding Key!"},
        WarningCase{WarningKind::CreateError, "QV97!s", "", "File Creation Error",
                    "Error: (Record Not Found (35)) creating QV97!s.  Press OK to end this "
                    "application.",
                    kButtonOk, kButtonOk, "File Creation Error!"},
        WarningCase{WarningKind::CreateOpenError, "QV97!s", "", "File Creation Error",
                    "Error: (Record Not Found (35)) opening created file:QV97!s.  Press OK to end "
                    "this application.",
                    kButtonOk, kButtonOk, "File Creation Error!"},
        WarningCase{WarningKind::Range, "TDO:Priority", "1 and 10", "Range Error",
                    "The value of TDO:Priority must be between 1 and 10.", kButtonOk, kButtonOk,
                    ""},
        WarningCase{WarningKind::InsertError, "", "", "Record Insert Error",
                    "An error was experienced during the update of record.  Error: Record Not "
                    "Found (35).",
                    kButtonOk, kButtonOk, ""},
        WarningCase{WarningKind::LoadError, "Script", "", "File Load Error",
                    "Script File Load Error.  Error: Record Not Found (35).", kButtonOk, kButtonOk,
                    ""},
        WarningCase{WarningKind::ConfirmStopLoading, "the log", "", "Cancel Request",
                    "Are you certain you want to stop loading the log?", kButtonOk | kButtonCancel,
                    kButtonCancel, ""},
        WarningCase{WarningKind::EmptyFile, "Log", "", "File Load Error",
                    "Log File Load Error.  The file you've requested contains no text.", kButtonOk,
                    kButtonOk, ""},
        WarningCase{WarningKind::EndOfViewedFile, "Down", "", "End of File Error",
                    "The end of the viewed file was encountered.  Do you want to start again "
                    "from the beginning?",
                    kButtonYes | kButtonNo, kButtonYes, ""},
        WarningCase{WarningKind::EndOfViewedFile, "Up", "", "Beginning of File Error",
                    "The beginning of the viewed file was encountered.  Do you want to start "
                    "again from the end of the file?",
                    kButtonYes | kButtonNo, kButtonYes, ""},
        WarningCase{WarningKind::ProcessWriteError, "Put", "Todo", "Process PUT Error",
                    "An error was experienced when making changes to the Todo file.  Error: "
                    "Record Not Found (35)",
                    kButtonOk, kButtonOk, ""},
        WarningCase{WarningKind::ProcessWriteError, "Delete", "Todo", "Process DELETE Error",
                    "An error was experienced when deleting a record from the Todo file.  "
                    "Error: Record Not Found (35)",
                    kButtonOk, kButtonOk, ""},
        WarningCase{WarningKind::RecordFetchError, "Contact", "", "Record Retrieval Error",
                    "Error: (Record Not Found (35)) attempting to access a record from the "
                    "Contact file.  Returning to previous window.",
                    kButtonOk, kButtonOk, ""},
        WarningCase{WarningKind::ViewOpenError, "Categories", "", "View Open Error",
                    "Error: (Record Not Found (35)) attempting to open the current VIEW.\nFilter "
                    "and Range Limits ignored.\n\nRelated File: Categories",
                    kButtonOk, kButtonOk, ""}));

// Sets the error once but warns twice, so the second box shows what is left after the first has
// used it.
TEST(StoreWarningsError, StoreSpecificErrorsShowSqliteTextAndNumberAndAreClearedAfterUse) {
    ScriptedPrompter prompter;
    StoreWarnings warnings(prompter);
    // For this code the box shows the last field and the number 13, and "Store System Error" does
    // not appear.
    warnings.setError(
        {StoreCode::StoreSpecific, "Store System Error", 13, "database or disk is full"});
    // One answer for each of the two warnings; an unanswered box would fail the test.
    prompter.expect(kButtonOk);
    prompter.expect(kButtonOk);
    warnings.Warning(WarningKind::DeleteError, "Todo");
    warnings.Warning(WarningKind::DeleteError, "Todo");
    EXPECT_EQ(prompter.boxes()[0].text,
              "An error (database or disk is full (13)) was experienced when attempting to delete "
              "a record from the file Todo.");
    // With the error used up, the same call reports "No Error (0)".
    EXPECT_EQ(prompter.boxes()[1].text,
              "An error (No Error (0)) was experienced when attempting to delete a record from the "
              "file "
              "Todo.");
}

}  // namespace
}  // namespace qv::test
