// Script files on disk: reading with the open-error box, appending, and the items that
// "Start Script" loads.
#include "script/script_file_io.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bad_inputs.h"
#include "script/script_file_format.h"
#include "scripted_prompter.h"
#include "temp_folder.h"

namespace qv {
namespace {

// GoogleTest builds a new fixture object for each test, so neither scripted answers nor recorded
// boxes carry over.
class ScriptFileIoTest : public ::testing::Test {
  protected:
    void write(const std::string& name, const std::string& content) const {
        // Binary mode keeps CR and LF as given on every platform. The temporary stream closes at
        // the end of the statement, so the content is on disk before the code under test opens the
        // file.
        std::ofstream(dir.file(name), std::ios::binary) << content;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir.file(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    test::TempFolder dir;
    test::ScriptedPrompter prompter;
};

TEST_F(ScriptFileIoTest, MissingFileShowsTheFileErrorAndGivesNothing) {
    // The answer is queued before the call, because the box is answered while readScriptFile is
    // still running.
    prompter.expect(kButtonOk, "File Access Error");
    const auto file = readScriptFile(dir.file("missing.qvs"), prompter);
    EXPECT_FALSE(file.opened);
    EXPECT_TRUE(file.lines.empty());
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text,
              "File (" + dir.file("missing.qvs") +
                  ") could not be opened.  Error: " + fileErrorText(ENOENT) + ".");

    prompter.expect(kButtonOk, "File Access Error");
    EXPECT_TRUE(loadScriptFileItems(dir.file("missing.qvs"), 4, prompter).empty());

    // A folder is not a script file.
    prompter.expect(kButtonOk, "File Access Error");
    // On POSIX systems a folder can be opened for reading and fails only when read, so a
    // successful open alone does not prove that there is a script file.
    EXPECT_FALSE(readScriptFile(dir.path(), prompter).opened);
    // Confirms that all three calls showed their box, including the two whose text is not
    // compared.
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(ScriptFileIoTest, AFileThatIsNotAScriptFileWithinTheBoundIsRefusedUnread) {
    for (const test::BadInput& input : test::badInputs(dir, kScriptFileBound.maxBytes)) {
        SCOPED_TRACE(input.name);
        prompter.clear();
        prompter.expect(kButtonOk, "File Access Error");
        const auto file = readScriptFile(input.path, prompter);
        EXPECT_FALSE(file.opened);
        EXPECT_TRUE(file.lines.empty());
        ASSERT_EQ(prompter.boxes().size(), 1u);
        EXPECT_NE(prompter.boxes()[0].text.find(input.reason), std::string::npos)
            << prompter.boxes()[0].text;
    }
}

TEST_F(ScriptFileIoTest, LinesWithUnbalancedQuotesAreNamedInOneBoxAndSkipped) {
    // The first and third lines leave a quote open; the second is complete.
    write("q.qvs",
          "\"Display Message\",\"Hello\r\n"
          "\"Wait\",\"2\",\"\",\"\",\"\",\"\"\r\n"
          "\"Send Keystrokes\",\"x\r\n");
    prompter.expect(kButtonOk, "Import Error");
    const auto items = loadScriptFileItems(dir.file("q.qvs"), 3, prompter);
    // Two bad lines share one box, which lists their numbers counted from 1.
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "Lines 1, 3 were skipped: their quotes do not balance.");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Action, "Wait");
    EXPECT_EQ(items[0].SecondsToWait, 2);
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(ScriptFileIoTest, StartScriptItemsKeepUnknownTypesAndNumberTheLines) {
    write("s.qvs",
          "\"Send Keystrokes\",\"abc\",\"\",\"\",\"\",\"\"\r\n"
          "\"Other\",\"x\",\"\",\"\",\"\",\"\"\r\n"
          "\"Start Script\",\"inner.qvs\",\"Jump to (Execute and skip)\",\"\",\"\",\"\"\r\n");
    // The unknown type is reported, yet its item stays in the list.
    prompter.expect(kButtonOk, "Import Error");
    const auto items = loadScriptFileItems(dir.file("s.qvs"), 12, prompter);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "Unrecognized script action: Other");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Action, "Send Keystrokes");
    EXPECT_EQ(items[0].Keystrokes, "abc");
    EXPECT_EQ(items[1].Action, "Other");
    // Without a mapping the "x" column has no field to go to, so the item carries only its action.
    EXPECT_EQ(items[1].Command, "");
    EXPECT_EQ(items[2].Action, "Start Script");
    EXPECT_EQ(items[2].Command, "inner.qvs");
    EXPECT_EQ(items[2].Path, "Jump to (Execute and skip)");
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[static_cast<std::size_t>(i)].ID, 12);
        // The sequence follows the position in the file from 0, and the unknown line takes number
        // 1. ImportScript differs: there an unknown line uses no number.
        EXPECT_EQ(items[static_cast<std::size_t>(i)].Sequence, i);
    }
}

TEST_F(ScriptFileIoTest, AppendingAddsAfterTheExistingLines) {
    const std::string line = formatScriptLine({"Wait", "1", "", "", "", ""});
    // The first round creates the file and the second finds it there, so the doubled content
    // proves that opening does not truncate.
    for (int round = 0; round < 2; ++round) {
        ScriptFileAppender out;
        ASSERT_EQ(out.open(dir.file("a.qvs")), 0);
        ASSERT_EQ(out.write(line), 0);
        ASSERT_EQ(out.close(), 0);
    }
    EXPECT_EQ(read("a.qvs"), line + line);

    // A file whose last line has no line end gets one before the new lines.
    write("b.qvs", "\"Exit Script\"");
    ScriptFileAppender out;
    ASSERT_EQ(out.open(dir.file("b.qvs")), 0);
    ASSERT_EQ(out.write(line), 0);
    ASSERT_EQ(out.close(), 0);
    // Without the added line end, the old last line and the new one would run together into a
    // single record.
    EXPECT_EQ(read("b.qvs"), "\"Exit Script\"\r\n" + line);
    EXPECT_EQ(readScriptFile(dir.file("b.qvs"), prompter).lines.size(), 2u);

    // A missing folder is not created; open returns a nonzero error code instead.
    EXPECT_NE(out.open(dir.file("no/such/folder/c.qvs")), 0);
}

}  // namespace
}  // namespace qv
