// The real program on the test desktop: with "Monitor Windows" set in the system settings
// file, &Help › &About offers "Window &Lookup...", which opens the window lookup list.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdlib>
#include <filesystem>

#include "core/ini_file.h"
#include "temp_folder.h"

namespace {

QString waitForWindow(const QString& pattern, int tries = 100) {
    for (int i = 0; i < tries; ++i) {
        QProcess p;
        p.start("xdotool", {"search", "--onlyvisible", "--name", pattern});
        p.waitForFinished(5000);
        const QString found =
            QString::fromUtf8(p.readAllStandardOutput()).trimmed().section('\n', 0, 0);
        if (!found.isEmpty()) return found;
        QThread::msleep(100);
    }
    return {};
}

TEST(ScriptWindowsProgram, TheAboutBoxOpensTheWindowLookupListWhileMonitorWindowsIsSet) {
    if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
    qv::test::TempFolder dir;
    std::filesystem::create_directories(dir.path() + "/config/quillvane");
    qv::IniFile(dir.path() + "/config/quillvane/quillvane.ini")
        .writeString("Quillvane", "Monitor Windows", "1");
    QProcess program;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.path() + "/config"));
    env.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(env);
    program.start(QString::fromStdString(QUILLVANE_BINARY),
                  {"--inactive", "--data", QString::fromStdString(dir.path() + "/data")});
    ASSERT_TRUE(program.waitForStarted(5000));
    const QString frame = waitForWindow("^Quillvane 98 1\\.7$");
    ASSERT_FALSE(frame.isEmpty());
    QThread::msleep(800);

    QProcess::execute("xdotool", {"windowactivate", "--sync", frame});
    QProcess::execute("xdotool", {"key", "--window", frame, "alt+h"});
    QThread::msleep(400);
    QProcess::execute("xdotool", {"key", "a"});
    const QString about = waitForWindow("^About ");
    ASSERT_FALSE(about.isEmpty()) << "no About box";
    QProcess::execute("xdotool", {"key", "alt+l"});
    EXPECT_FALSE(waitForWindow("^Browse the Window Lookup File$").isEmpty())
        << "the window lookup list did not open";
    QProcess::execute("xdotool", {"key", "Escape"});
    QThread::msleep(300);
    QProcess::execute("xdotool", {"key", "Escape"});

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
