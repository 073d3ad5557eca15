// The RemoteDesktop conversation against a portal on the session bus that answers through
// Request objects as xdg-desktop-portal does: what it receives, the restore token kept between
// sessions, a refused permission and a portal that never answers.
#include "platform/portal/portal_desktop.h"
#include "platform/null_desktop.h"
#include "platform/session/session_desktop.h"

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

// A GNOME Wayland session, whose compositor offers none of the wlroots protocols: the program
// takes the portal, says so in the log, and keeps the token beside its settings.
TEST_F(PortalDesktopTest, AGnomeSessionIsServedByThePortal) {
    startPortal({"--token", "gnome"});
    ::setenv("WAYLAND_DISPLAY", folder.file("no-compositor").c_str(), 1);
    ::setenv("XDG_SESSION_TYPE", "wayland", 1);
    ::setenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME", 1);
    ::setenv("XDG_CONFIG_HOME", folder.file("config").c_str(), 1);
    ::unsetenv("DISPLAY");
    std::unique_ptr<Desktop> desktop = openDesktopOrNull(&log);
    EXPECT_EQ(desktop->backendName(), "Wayland (RemoteDesktop portal)");
    EXPECT_EQ(log.data("Desktop"),
              std::vector<std::string>{"window access through Wayland (RemoteDesktop portal)"});
    ASSERT_TRUE(desktop->typeText("a"));
    EXPECT_EQ(remoteDesktopTokenPath(), folder.file("config") + "/quillvane/remote-desktop.token");
    QFile token(QString::fromStdString(remoteDesktopTokenPath()));
    ASSERT_TRUE(token.open(QIODevice::ReadOnly));
    EXPECT_EQ(token.readAll().trimmed(), "gnome-1");
}

// KDE Plasma: the window list through KWin's scripting, its scripts run by a JavaScript engine
// over a set of windows, for KWin 5's API and KWin 6's.
class KWinWindowListTest : public PortalDesktopTest,
                           public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        PortalDesktopTest::SetUp();
        if (IsSkipped()) return;
        QFile state(QString::fromStdString(stateFile));
        ASSERT_TRUE(state.open(QIODevice::WriteOnly));
        // Bottom to top; the panel is no normal window.
        state.write(R"({"active": "{b}", "windows": [
            {"internalId": "{p}", "caption": "Panel", "resourceClass": "plasmashell",
             "normalWindow": false},
            {"internalId": "{a}", "caption": "Report – Editor", "resourceClass": "kate"},
            {"internalId": "{b}", "caption": "Konsole", "resourceClass": "konsole"}]})");
        state.close();
        kwin_.setProgram(QV_KWIN_SCRIPTING);
        kwin_.setArguments({QString::fromStdString(stateFile), kwinRecord(), GetParam()});
        kwin_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        kwin_.start();
        ASSERT_TRUE(kwin_.waitForReadyRead(10000)) << "KWin's scripting did not start";
        ASSERT_EQ(kwin_.readLine().trimmed(), "ready");
        startPortal({});
    }
    void TearDown() override {
        PortalDesktopTest::TearDown();
        kwin_.terminate();
        if (!kwin_.waitForFinished(5000)) kwin_.kill();
        kwin_.waitForFinished(5000);
    }
    QString kwinRecord() const { return QString::fromStdString(folder.file("kwin")); }
    QStringList kwinCalls() const {
        QFile file(kwinRecord());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    static std::vector<std::string> titles(Desktop& desktop) {
        std::vector<std::string> result;
        for (const TopLevelWindow& window : desktop.topLevelWindows())
            result.push_back(window.title);
        return result;
    }
    static WindowId idOf(Desktop& desktop, const std::string& title) {
        for (const TopLevelWindow& window : desktop.topLevelWindows())
            if (window.title == title) return window.id;
        return 0;
    }

    std::string stateFile = folder.file("windows.json");
    QProcess kwin_;
};

TEST_P(KWinWindowListTest, WindowsAreListedFocusedAndClosedByTheirKWinIdentity) {
    auto other = open();  // the program opens more than one desktop
    auto desktop = open();
    ASSERT_NE(desktop, nullptr);
    EXPECT_TRUE(other->hasWindowList());
    EXPECT_TRUE(desktop->hasWindowList());
    EXPECT_EQ(desktop->backendName(), "Wayland (RemoteDesktop portal, KWin window list)");
    EXPECT_EQ(titles(*desktop), (std::vector<std::string>{"Konsole", "Report – Editor"}));
    EXPECT_EQ(desktop->focusedWindowTitle(), "Konsole");

    const WindowId report = idOf(*desktop, "Report – Editor");
    const WindowId konsole = idOf(*desktop, "Konsole");
    ASSERT_NE(report, 0u);
    EXPECT_EQ(idOf(*desktop, "Report – Editor"), report) << "a window keeps its id";
    ASSERT_TRUE(desktop->giveFocus(report));
    EXPECT_EQ(desktop->focusedWindow(), report);
    EXPECT_EQ(desktop->focusedWindowTitle(), "Report – Editor");
    EXPECT_EQ(titles(*desktop), (std::vector<std::string>{"Report – Editor", "Konsole"}));

    ASSERT_TRUE(desktop->requestClose(konsole));
    EXPECT_EQ(titles(*desktop), (std::vector<std::string>{"Report – Editor"}));
    EXPECT_FALSE(desktop->giveFocus(konsole)) << "a closed window";
    EXPECT_FALSE(desktop->requestClose(konsole));
    EXPECT_TRUE(log.lines.empty());

    // Every script KWin was given was taken out again.
    const QStringList calls = kwinCalls();
    EXPECT_FALSE(calls.filter(QRegularExpression("^loadScript ")).isEmpty());
    EXPECT_EQ(calls.filter(QRegularExpression("^loadScript ")).size(),
              calls.filter(QRegularExpression("^unloadScript ")).size());
    EXPECT_TRUE(calls.filter(QRegularExpression("^failed ")).isEmpty())
        << calls.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(KWinVersions, KWinWindowListTest, ::testing::Values("5", "6"),
                         [](const auto& info) { return std::string("KWin") + info.param; });

}  // namespace
}  // namespace qv::portal
