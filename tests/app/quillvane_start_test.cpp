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
#include "temp_folder.h"

namespace {

QString programPath() {
    return QString::fromStdString(QUILLVANE_BINARY);
}

using qv::test::waitForWindow;

TEST(QuillvaneProgram, StartsInItsDataFolderWithTheProductTitleAndClosesOnSigterm) {
    if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
    qv::test::TempFolder dir;
    const std::string data = dir.path() + "/data";
    QProcess program;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.path() + "/config"));
    env.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(env);
    program.start(programPath(), {"--data", QString::fromStdString(data)});
    ASSERT_TRUE(program.waitForStarted(5000));

    const QString window = waitForWindow("^Quillvane 98 1\\.7$");
    EXPECT_FALSE(window.isEmpty()) << "no window titled \"Quillvane 98 1.7\"";
    EXPECT_TRUE(std::filesystem::is_directory(data));

    program.terminate();  // SIGTERM
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
