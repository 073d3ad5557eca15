// Window placement: saving and restoring position, size and the maximised state, the cases
// in which nothing is saved or restored, fixed-size windows, and the reset of saved settings.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWidget>

#include "core/ini_file.h"
#include "core/window_placement.h"
#include "platform/qt/window_placement_qt.h"
#include "temp_folder.h"

namespace qv {
namespace {

// Runs the placement code on real widgets with a POSITION.INI in a temporary folder. savePlacement
// and restorePlacement take a widget and the file's path, while savePlacementTo and
// readPlacementFrom work on an IniFile, so a test can plant values or look at the stored ones.
// Each window has a section under its own name, with the keys XPosit, YPosit, Width, Height and
// Maximize. GoogleTest makes a new fixture for each test, so no placement carries over.
class PlacementTest : public ::testing::Test {
  protected:
    test::TempFolder dir;
    std::string ini = dir.file("POSITION.INI");
};

TEST_F(PlacementTest, ANormalWindowReopensWhereItWas) {
    {
        // The block destroys this window before the next one is made, so only the file can carry
        // the placement over.
        QWidget w;
        w.show();
        w.setGeometry(150, 160, 400, 300);
        savePlacement(&w, "UpdateSchedule", ini);
    }
    EXPECT_EQ(IniFile(ini).readString("UpdateSchedule", "Maximize"), "No");
    QWidget again;
    restorePlacement(&again, "UpdateSchedule", ini);
    EXPECT_EQ(again.geometry(), QRect(150, 160, 400, 300));
    EXPECT_FALSE(again.isMaximized());
}

TEST_F(PlacementTest, AMaximisedWindowReopensMaximisedWithItsNormalSizeKept) {
    {
        QWidget w;
        w.show();
        w.setGeometry(150, 160, 400, 300);
        w.showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.isMaximized(); }));
        savePlacement(&w, "BrowseSchedule", ini);
    }
    const IniFile file(ini);
    EXPECT_EQ(file.readString("BrowseSchedule", "Maximize"), "Yes");
    EXPECT_EQ(file.readInt("BrowseSchedule", "Width", 0), 400);
    QWidget again;
    restorePlacement(&again, "BrowseSchedule", ini);
    again.show();
    EXPECT_TRUE(again.isMaximized());
    again.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.size() == QSize(400, 300); }))
        << again.width() << "x" << again.height();
}

TEST_F(PlacementTest, AMinimisedWindowKeepsThePlacementSavedBefore) {
    IniFile file(ini);
    savePlacementTo(file, "ViewLog", {false, false, 10, 20, 300, 200});
    QWidget w;
    w.show();
    w.setGeometry(500, 500, 100, 100);
    w.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isMinimized(); }));
    savePlacement(&w, "ViewLog", ini);
    EXPECT_EQ(file.readInt("ViewLog", "XPosit", 0), 10);
    EXPECT_EQ(file.readInt("ViewLog", "Width", 0), 300);
}

TEST_F(PlacementTest, NoXPositMeansTheDesignedPlaceAndNoMaximiseEither) {
    // A blank and a "0" both count as no position, and XPosit alone decides: the other four keys
    // are valid here, yet none of them is applied.
    for (const char* x : {"", "0"}) {
        IniFile file(ini);
        file.writeString("Calendar", "XPosit", x);
        file.writeString("Calendar", "YPosit", "50");
        file.writeString("Calendar", "Width", "300");
        file.writeString("Calendar", "Height", "200");
        file.writeString("Calendar", "Maximize", "Yes");
        QWidget w;
        w.setGeometry(30, 40, 250, 150);
        restorePlacement(&w, "Calendar", ini);
        EXPECT_EQ(w.geometry(), QRect(30, 40, 250, 150)) << "XPosit \"" << x << "\"";
        EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
    }
    // A section that was never written asks for nothing: all three flags stay false.
    const PlacementRestore missing = readPlacementFrom(IniFile(ini), "NoSuchWindow", false, true);
    EXPECT_FALSE(missing.move || missing.resize || missing.maximize);
}

TEST_F(PlacementTest, AFixedSizeWindowIsOnlyMoved) {
    IniFile(ini).writeString("About", "XPosit", "70");
    // Plants a size of 900 x 900 that must be ignored: the window moves to 70, 80 but keeps its
    // fixed 200 x 120.
    savePlacementTo(*std::make_unique<IniFile>(ini), "About", {false, false, 70, 80, 900, 900});
    QWidget w;
    w.setFixedSize(200, 120);
    restorePlacement(&w, "About", ini);
    EXPECT_EQ(w.geometry(), QRect(70, 80, 200, 120));
}

TEST_F(PlacementTest, AChildWindowOfTheFrameIsPlacedThroughItsSubWindow) {
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    auto* inner = new QWidget;
    QMdiSubWindow* sub = area.addSubWindow(inner);
    sub->show();
    sub->setGeometry(30, 40, 300, 200);
    // The inner widget is passed, but the position stored is that of the sub-window around it, 30
    // within the area.
    savePlacement(inner, "ViewLog", ini);
    EXPECT_EQ(IniFile(ini).readInt("ViewLog", "XPosit", 0), 30);
    // Moved away first, so the restore has something to change.
    sub->setGeometry(5, 5, 100, 100);
    restorePlacement(inner, "ViewLog", ini);
    EXPECT_EQ(sub->geometry(), QRect(30, 40, 300, 200));
}

// Where the desktop keeps window positions to itself (Wayland): sizes come and go, the saved
// position is neither needed nor overwritten.
TEST_F(PlacementTest, WithoutPositionsOnlyTheSizeIsSavedAndRestored) {
    IniFile file(ini);
    savePlacementTo(file, "Report", {false, false, 150, 160, 400, 300});
    savePlacementTo(file, "Report", {false, false, 0, 0, 500, 350}, false);
    EXPECT_EQ(file.readInt("Report", "XPosit", 0), 150);
    EXPECT_EQ(file.readInt("Report", "YPosit", 0), 160);
    EXPECT_EQ(file.readInt("Report", "Width", 0), 500);
    savePlacementTo(file, "Fresh", {true, false, 0, 0, 640, 480}, false);
    struct Case {
        const char* section;
        bool alreadyMaximized, resizable;
        bool resize, maximize;
        int width, height;
    };
    const Case cases[] = {
        {"Report", false, true, true, false, 500, 350},
        {"Fresh", false, true, true, true, 640, 480},  // no position saved at all
        {"Fresh", true, true, false, true, 0, 0},
        {"Report", false, false, false, false, 0, 0},  // a fixed-size window keeps its size
        {"NoSuchWindow", false, true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        const PlacementRestore r =
            readPlacementFrom(file, c.section, c.alreadyMaximized, c.resizable, false);
        EXPECT_FALSE(r.move) << c.section;
        EXPECT_EQ(r.resize, c.resize) << c.section;
        EXPECT_EQ(r.maximize, c.maximize) << c.section;
        EXPECT_EQ(r.width, c.width) << c.section;
        EXPECT_EQ(r.height, c.height) << c.section;
    }
}

TEST_F(PlacementTest, ResetBlanksTheListedWindowsOnly) {
    IniFile file(ini);
    savePlacementTo(file, "Main", {true, false, 1, 2, 3, 4});
    savePlacementTo(file, "ViewLog", {false, false, 5, 6, 7, 8});
    file.writeString("BrowseSchedule", "?Browse:1", "x");
    ASSERT_TRUE(resetSavedWindowSettings(file));
    std::size_t nKeys = 0;
    const std::string_view* keys = resettablePlacementKeys(nKeys);
    for (std::size_t i = 0; i < nKeys; ++i) {
        // The fallback "unset" tells a blank value from a missing key: the reset writes blanks and
        // does not delete.
        EXPECT_EQ(file.readString("Main", keys[i], "unset"), "") << keys[i];
    }
    EXPECT_EQ(file.readString("BrowseSchedule", "?Browse:1", "unset"), "");
    EXPECT_EQ(file.readInt("ViewLog", "XPosit", 0), 5) << "ViewLog is not in the list";
    QWidget w;
    w.setGeometry(30, 40, 250, 150);
    // A blank XPosit means no saved position, so after the reset the window stays where it was
    // designed.
    restorePlacement(&w, "Main", ini);
    EXPECT_EQ(w.geometry(), QRect(30, 40, 250, 150));
}

}  // namespace
}  // namespace qv
