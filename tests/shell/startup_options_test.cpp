// The command line of the main program.
#include <gtest/gtest.h>

#include "shell/startup_options.h"

namespace qv {
namespace {

TEST(StartupOptions, InactiveSwitchAnywhereButNotInsideAFolderName) {
    struct Case {
        std::vector<std::string> args;
        bool inactive;
    };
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

}  // namespace
}  // namespace qv
