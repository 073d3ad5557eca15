// Runs the widget tests inside one QApplication, from a fresh current folder, with the windows'
// placements kept in that folder's POSITION.INI (one file per test program, none in the build
// tree).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>

#include "platform/qt/window_placement_qt.h"
#include "temp_folder.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    qv::test::TempFolder folder;
    if (::chdir(folder.path().c_str()) != 0) return 2;
    qv::setPlacementFile(folder.file("POSITION.INI"));
    return RUN_ALL_TESTS();
}
