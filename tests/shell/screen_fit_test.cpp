// Setup and the help window open inside the screen's available area, Setup wide enough to
// show every tab without scroll arrows, also after a placement that no longer fits was stored.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "core/window_placement.h"
#include "scripted_prompter.h"
#include "shell/read_all_settings.h"
#include "shell/store_settings_storage.h"
#include "shell/ui/help_window.h"
#include "shell/ui/screen_fit.h"
#include "shell/ui/setup_window.h"
#include "store/store.h"
#include "temp_folder.h"

namespace qv {
namespace {

// Opens the Setup and help windows on the real screen and checks that their outer frames lie
// inside its available area. The placement file is shared by name, so each test starts and ends
// with both windows' sections removed, and a test that wants a bad placement stores it before it
// constructs the window. Checks on geometry run after show(), since the sizes are settled only
// then.
class ScreenFitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.open(dir.file("QV97"), StoreFileKind::Main), StoreCode::Ok);
        files.settingsIni = dir.file("qv98.INI");
        files.systemIni = dir.file("quillvane.ini");
        ReadAllSettings(settings, storage, files, std::string("alice"));
        IniFile(std::string(kPositionIniName)).removeSection("Setup");
        IniFile(std::string(kPositionIniName)).removeSection("Help");
    }
    void TearDown() override {
        IniFile(std::string(kPositionIniName)).removeSection("Setup");
        IniFile(std::string(kPositionIniName)).removeSection("Help");
    }
    static void storePlacement(const char* section, int x, int y, int width, int height) {
        IniFile ini{std::string(kPositionIniName)};
        ASSERT_TRUE(savePlacementTo(ini, section, {false, false, x, y, width, height}));
    }
    // Tab rectangles are in the bar's own coordinates. If the tabs do not fit, either the last one
    // ends beyond the bar's width or, after scrolling, the first one starts left of zero.
    static void expectAllTabsShown(SetupWindow& w) {
        QTabBar* bar = w.tabs()->tabBar();
        const QRect last = bar->tabRect(bar->count() - 1);
        EXPECT_LE(last.right(), bar->width()) << "the last tab is scrolled out of view";
        EXPECT_GE(bar->tabRect(0).left(), 0);
    }
    static void expectInsideScreen(QWidget& w) {
        // The frame's borders are known only once the window system has shown the window, and
        // moves or resizes still queued are let through before measuring.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        const QRect area = w.screen()->availableGeometry();
        EXPECT_TRUE(area.contains(w.frameGeometry()))
            << w.objectName().toStdString() << " at " << w.frameGeometry().x() << ","
            << w.frameGeometry().y() << " " << w.frameGeometry().width() << "x"
            << w.frameGeometry().height() << " client " << w.geometry().x() << ","
            << w.geometry().y() << " " << w.geometry().width() << "x" << w.geometry().height()
            << " min " << w.minimumSizeHint().width() << "x" << w.minimumSizeHint().height()
            << " area " << area.width() << "x" << area.height();
    }

    // Members are destroyed in reverse order, so the storage goes before the store it uses, and
    // the store before the folder that holds its files.
    test::TempFolder dir;
    Store store;
    test::ScriptedPrompter prompter;
    StoreSettingsStorage storage{store, prompter};
    SettingsFiles files;
    Settings settings;
};

TEST_F(ScreenFitTest, SetupShowsEveryTabInsideTheScreen) {
    SetupWindow w(settings, storage, files, prompter, nullptr);
    w.show();
    expectAllTabsShown(w);
    expectInsideScreen(w);
}

TEST_F(ScreenFitTest, SetupStoredTooSmallAndPartlyOffTheScreenOpensWhole) {
    // The stored right edge is 700 + 200 = 900 and the bottom 550 + 150 = 700, beyond an 800 by
    // 600 screen, and 200 is too narrow for the tabs. Both the size and the position need
    // correcting.
    storePlacement("Setup", 700, 550, 200, 150);
    SetupWindow w(settings, storage, files, prompter, nullptr);
    w.show();
    expectAllTabsShown(w);
    expectInsideScreen(w);
}

TEST_F(ScreenFitTest, HelpOpensInsideTheScreen) {
    HelpWindow fresh;
    fresh.show();
    expectInsideScreen(fresh);
    fresh.close();

    // Written after the first window is closed, so that nothing done on closing can replace it.
    // Its right edge would be 600 + 900 = 1500.
    storePlacement("Help", 600, 400, 900, 700);
    HelpWindow stored;
    stored.show();
    expectInsideScreen(stored);
}

}  // namespace
}  // namespace qv
