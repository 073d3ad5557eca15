// Starts the real program on the test desktop, finds its window by title, and asks it to
// close with SIGTERM.
#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <cstdlib>
#include <filesystem>

#include "desktop_windows.h"
#include "running_program.h"
#include "temp_folder.h"

namespace {

using qv::test::waitForWindow;

TEST(QuillvaneProgram, StartsInItsDataFolderWithTheProductTitleAndClosesOnSigterm) {
    if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
    qv::test::TempFolder dir;
    const std::string data = dir.path() + "/data";
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
    ASSERT_TRUE(program.start(data));

    const QString window = waitForWindow("^Quillvane 98 1\\.7$");
    EXPECT_FALSE(window.isEmpty()) << "no window titled \"Quillvane 98 1.7\"";
    EXPECT_TRUE(std::filesystem::is_directory(data));

    ASSERT_TRUE(program.stop());  // SIGTERM
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
