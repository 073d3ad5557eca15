// qvmsg's window shows the text it was given, untouched, and the real program starts and stays
// up with such a text until it is closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>

#include "external_message_window.h"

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

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
