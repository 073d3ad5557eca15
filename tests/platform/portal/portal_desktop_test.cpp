// The RemoteDesktop conversation against a portal on the session bus that answers through
// Request objects as xdg-desktop-portal does: what it receives, the restore token kept between
// sessions, a refused permission and a portal that never answers.
#include "platform/portal/portal_desktop.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>

#include "recording_log.h"
#include "temp_folder.h"

namespace qv::portal {
namespace {

class PortalDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("QV_TEST_DESKTOP") == nullptr) GTEST_SKIP() << "needs the test desktop";
    }
    void TearDown() override { stopPortal(); }

    void startPortal(const QStringList& options) {
        portal_.setProgram(QV_REMOTE_DESKTOP_PORTAL);
        portal_.setArguments(QStringList{record()} + options);
        portal_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        portal_.start();
        ASSERT_TRUE(portal_.waitForReadyRead(10000)) << "the portal did not start";
        ASSERT_EQ(portal_.readLine().trimmed(), "ready");
    }
    void stopPortal() {
        if (portal_.state() == QProcess::NotRunning) return;
        portal_.terminate();
        if (!portal_.waitForFinished(5000)) portal_.kill();
        portal_.waitForFinished(5000);
    }
    std::unique_ptr<PortalDesktop> open(SessionTimeouts timeouts = {10'000, 10'000}) {
        return PortalDesktop::open({tokenFile, &log, timeouts});
    }
    QString record() const { return QString::fromStdString(folder.file("received")); }
    // What the portal received, a line each.
    QStringList received() const {
        QFile file(record());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // The lines that start with `kind`.
    QStringList receivedOf(const QString& kind) const {
        return received().filter(QRegularExpression('^' + kind));
    }
    std::string savedToken() const {
        QFile file(QString::fromStdString(tokenFile));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).trimmed().toStdString();
    }

    int argc = 1;
    char name[16] = "portal_test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    test::TempFolder folder;
    std::string tokenFile = folder.file("state/remote-desktop.token");
    test::RecordingLog log;
    QProcess portal_;
};

QStringList tapped(std::initializer_list<const char*> keysyms) {
    QStringList lines;
    for (const char* keysym : keysyms)
        lines << QString("keysym %1 1").arg(keysym) << QString("keysym %1 0").arg(keysym);
    return lines;
}

TEST_F(PortalDesktopTest, TextAndKeyNamesArriveAsKeysymsInOrder) {
    startPortal({"--token", "granted"});
    auto desktop = open();
    ASSERT_NE(desktop, nullptr);
    EXPECT_TRUE(received().isEmpty()) << "nothing is asked before the first input";

    ASSERT_TRUE(desktop->typeText("äöü€Ω"));
    EXPECT_EQ(received(),
              QStringList({"CreateSession", "SelectDevices types=3 persist_mode=2 restore_token=-",
                           "Start"}) +
                  tapped({"0xe4", "0xf6", "0xfc", "0x10020ac", "0x10003a9"}));

    struct Case {
        int keyCode;
        QStringList keysyms;
    };
    const Case cases[] = {
        {0x2E | kCtrlBit | kAltBit,  // [CtrlAltDelete]
         {"keysym 0xffe3 1", "keysym 0xffe9 1", "keysym 0xffff 1", "keysym 0xffff 0",
          "keysym 0xffe9 0", "keysym 0xffe3 0"}},
        {0x74 | kShiftBit,  // [ShiftF5]
         {"keysym 0xffe1 1", "keysym 0xffc2 1", "keysym 0xffc2 0", "keysym 0xffe1 0"}},
        {0x0D, {"keysym 0xff0d 1", "keysym 0xff0d 0"}},  // [Enter]
    };
    for (const Case& c : cases) {
        const int before = received().size();
        ASSERT_TRUE(desktop->sendKeyCode(c.keyCode)) << std::hex << c.keyCode;
        EXPECT_EQ(received().mid(before), c.keysyms) << std::hex << c.keyCode;
    }

    const int before = received().size();
    ASSERT_TRUE(desktop->clickMouse(MouseButton::Left, 2));
    ASSERT_TRUE(desktop->sendKeyCode(2));  // a right click
    EXPECT_EQ(received().mid(before),
              QStringList({"button 0x110 1", "button 0x110 0", "button 0x110 1", "button 0x110 0",
                           "button 0x111 1", "button 0x111 0"}));
    EXPECT_EQ(receivedOf("Start").size(), 1) << "one session serves all input";
    EXPECT_TRUE(log.lines.empty());
}

// GNOME lists no windows: what needs the list fails with one plain text, input still works.
TEST_F(PortalDesktopTest, WithoutAWindowListWindowCallsFailWithOneText) {
    startPortal({});
    auto desktop = open();
    ASSERT_NE(desktop, nullptr);
    EXPECT_TRUE(desktop->hasWindowAccess());
    EXPECT_FALSE(desktop->hasWindowList());
    EXPECT_TRUE(desktop->topLevelWindows().empty());
    EXPECT_EQ(desktop->focusedWindowTitle(), "");
    EXPECT_FALSE(desktop->giveFocus(1));
    EXPECT_FALSE(desktop->requestClose(1));
    EXPECT_EQ(log.data("Script"), std::vector<std::string>(3, std::string(kNoWindowList)));
    EXPECT_TRUE(desktop->typeText("x"));
}

TEST_F(PortalDesktopTest, TheRestoreTokenIsKeptAndOfferedToTheNextSession) {
    startPortal({"--token", "grant"});
    {
        auto desktop = open();
        ASSERT_NE(desktop, nullptr);
        ASSERT_TRUE(desktop->typeText("a"));
        EXPECT_EQ(savedToken(), "grant-1");
    }
    auto next = open();
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(next->typeText("b"));
    EXPECT_EQ(receivedOf("SelectDevices"),
              QStringList({"SelectDevices types=3 persist_mode=2 restore_token=-",
                           "SelectDevices types=3 persist_mode=2 restore_token=grant-1"}));
    EXPECT_EQ(savedToken(), "grant-2") << "a token serves once: the new one is kept";
    // The bus keeps one sender's messages in order: the first session ended before the next.
    EXPECT_EQ(received().indexOf("Close"), received().lastIndexOf("CreateSession") - 1);
    EXPECT_EQ(QFile::permissions(QString::fromStdString(tokenFile)),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

TEST_F(PortalDesktopTest, ARefusedPermissionFailsInputWithOneMessage) {
    startPortal({"--deny"});
    auto desktop = open();
    ASSERT_NE(desktop, nullptr);
    EXPECT_FALSE(desktop->typeText("secret"));
    EXPECT_FALSE(desktop->sendKeyCode(0x0D));
    EXPECT_FALSE(desktop->clickMouse(MouseButton::Left, 1));
    EXPECT_EQ(log.data("Script"), std::vector<std::string>{std::string(kInputDenied)});
    EXPECT_EQ(receivedOf("Start").size(), 1) << "the user is not asked again";
    EXPECT_TRUE(receivedOf("keysym|button").isEmpty());
    EXPECT_EQ(savedToken(), "");
}

TEST_F(PortalDesktopTest, APortalThatNeverAnswersTimesOut) {
    startPortal({"--never-answer"});
    auto desktop = open({300, 300});
    ASSERT_NE(desktop, nullptr);
    EXPECT_FALSE(desktop->typeText("lost"));
    EXPECT_FALSE(desktop->typeText("lost"));
    EXPECT_EQ(log.data("Script"), std::vector<std::string>{std::string(kInputNoAnswer)});
    EXPECT_EQ(received(), QStringList{"CreateSession"}) << "it is not asked again";
}

TEST_F(PortalDesktopTest, NoPortalOnTheBusOpensNoDesktop) {
    EXPECT_EQ(open(), nullptr);
}

}  // namespace
}  // namespace qv::portal
