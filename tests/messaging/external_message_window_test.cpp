// qvmsg's window shows the text it was given, untouched, and the real program starts and stays
// up with such a text until it is closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>

#include "external_message_window.h"
#include "messaging/message_rules.h"

namespace qv {
namespace {

TEST(ExternalMessage, OneArgumentIsTheTextUntouched) {
    const QString text = QStringLiteral("He said \"stop\";  `now` $HOME\n-title x");
    EXPECT_EQ(messageTextFromArguments({text}), text);
    EXPECT_EQ(messageTextFromArguments({"two", "words"}), "two words");
    ExternalMessageWindow window(text);
    EXPECT_EQ(window.text(), text);
    EXPECT_EQ(window.windowTitle(), "Message");
    EXPECT_TRUE(window.findChild<QPlainTextEdit*>()->isReadOnly());
}

TEST(ExternalMessage, TheProgramShowsTextsThatLookLikeQtOptions) {
    QProcess program;
    program.start(QStringLiteral(QVMSG_PROGRAM), {QStringLiteral("-style")});
    ASSERT_TRUE(program.waitForStarted(5000));
    // Still up after a moment: the text was not taken as Qt's own option.
    EXPECT_FALSE(program.waitForFinished(700));
    program.kill();
    program.waitForFinished(2000);

    QProcess bare;
    bare.start(QStringLiteral(QVMSG_PROGRAM), {});
    ASSERT_TRUE(bare.waitForFinished(5000));
    EXPECT_EQ(bare.exitCode(), 2);
}

// The usage is printed without a display; a text that reads like qvmsg's own option is shown
// after "--", as the program passes it.
TEST(ExternalMessage, TheUsageNeedsNoDisplayAndDoubleDashKeepsATextAsItIs) {
    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        headless.remove(name);
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        QProcess help;
        help.setProcessEnvironment(headless);
        help.start(QStringLiteral(QVMSG_PROGRAM), {option});
        ASSERT_TRUE(help.waitForFinished(5000));
        EXPECT_EQ(help.exitStatus(), QProcess::NormalExit) << option.toStdString();
        EXPECT_EQ(help.exitCode(), 0) << option.toStdString();
        EXPECT_TRUE(help.readAllStandardOutput().startsWith("usage: qvmsg"));
    }
    QProcess bare;
    bare.setProcessEnvironment(headless);
    bare.start(QStringLiteral(QVMSG_PROGRAM), {});
    ASSERT_TRUE(bare.waitForFinished(5000));
    EXPECT_EQ(bare.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bare.exitCode(), 2);
    EXPECT_TRUE(bare.readAllStandardError().startsWith("usage: qvmsg"));

    EXPECT_EQ(messageTextFromArguments({"--", "--help"}), "--help");
    EXPECT_EQ(messageTextFromArguments({"--", "-h", "now"}), "-h now");
    EXPECT_FALSE(asksForUsage({"--", "--help"}));
    EXPECT_FALSE(asksForUsage({"--help", "me"}));
    EXPECT_EQ(externalMessageRequest("qvmsg", "--help").arguments,
              (std::vector<std::string>{"--", "--help"}));
    EXPECT_EQ(externalMessageRequest("qvmsg", "-h  ").arguments,
              (std::vector<std::string>{"--", "-h"}));
    EXPECT_EQ(externalMessageRequest("qvmsg", "--help me").arguments,
              (std::vector<std::string>{"--help me"}));
    QProcess shown;
    shown.start(QStringLiteral(QVMSG_PROGRAM), {"--", "--help"});
    ASSERT_TRUE(shown.waitForStarted(5000));
    EXPECT_FALSE(shown.waitForFinished(700)) << "the text is shown in its window";
    shown.kill();
    shown.waitForFinished(2000);
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
