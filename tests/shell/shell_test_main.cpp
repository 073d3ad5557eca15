// Runs the shell's widget tests inside one QApplication, from a fresh current folder so the
// windows' POSITION.INI stays out of the build tree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>

#include "temp_folder.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    qv::test::TempFolder folder;
    if (::chdir(folder.path().c_str()) != 0) return 2;
    return RUN_ALL_TESTS();
}
