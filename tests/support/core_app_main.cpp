// The main() of the test binaries that need a Qt event loop but no widgets: processes,
// timers, D-Bus replies and the started programs' signals need a QCoreApplication.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
