// The command line of the main program.
#include <gtest/gtest.h>

#include "shell/startup_options.h"

namespace qv {
namespace {

// Checks the command line in two steps: parseStartupOptions picks out the inactive switch, and
// checkCommandLine decides whether the program runs, prints a text or refuses. Both tests walk a
// table of argument lists, given without the program name, and print the list of a failing row.
// The two functions must agree that the word after --data is a folder, whatever it looks like.
TEST(StartupOptions, InactiveSwitchAnywhereButNotInsideAFolderName) {
    struct Case {
        std::vector<std::string> args;
        bool inactive;
    };
    // The switch must match as a whole word, in either case: "/i" counts, while "/Inbox" merely
    // begins like it.
    const Case cases[] = {
        {{}, false},
        {{"/I"}, true},
        {{"--data", "/tmp/x", "/i"}, true},
        {{"--inactive"}, true},
        {{"--data", "/I"}, false},
        {{"--data=/srv/Inbox"}, false},
        {{"/Inbox"}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseStartupOptions(c.args).inactive, c.inactive)
            << ::testing::PrintToString(c.args);
    }
}

TEST(StartupOptions, HelpVersionAndUnknownOptionsAreAnsweredBeforeAnythingStarts) {
    using Kind = CommandLineAnswer::Kind;
    struct Case {
        std::vector<std::string> args;
        Kind kind;
        int exitCode;
    };
    // An unknown word with a dash refuses with exit code 2, but one with a slash does not. A last
    // --data refuses too, because no folder follows it.
    const Case cases[] = {
        {{}, Kind::Run, 0},
        {{"--data", "/tmp/x", "/I"}, Kind::Run, 0},
        {{"--data", "--help"}, Kind::Run, 0},  // a folder named so
        {{"-platform", "offscreen", "--style=Fusion", "-reverse"}, Kind::Run, 0},
        {{"stray", "/X"}, Kind::Run, 0},  // words that are not options stay ignored
        {{"--help"}, Kind::Help, 0},
        {{"-h"}, Kind::Help, 0},
        {{"/I", "--version"}, Kind::Version, 0},
        {{"--frobnicate"}, Kind::Refuse, 2},
        {{"-x"}, Kind::Refuse, 2},
        {{"--data"}, Kind::Refuse, 2},
    };
    for (const Case& c : cases) {
        const CommandLineAnswer answer = checkCommandLine(c.args);
        EXPECT_EQ(answer.kind, c.kind) << ::testing::PrintToString(c.args);
        EXPECT_EQ(answer.exitCode, c.exitCode) << ::testing::PrintToString(c.args);
    }
    EXPECT_EQ(checkCommandLine({"--version"}).text, "Quillvane 98 1.7\n");
    EXPECT_EQ(checkCommandLine({"--frobnicate"}).text,
              "quillvane: unknown option \"--frobnicate\" (see quillvane --help)\n");
    EXPECT_NE(checkCommandLine({"--help"}).text.find("--data DIR"), std::string::npos);
}

}  // namespace
}  // namespace qv
