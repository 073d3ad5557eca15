// The shared progress window driven by a pass of records: its texts, 25 records a step, and
// Cancel taking effect after the record in hand.
#include "platform/qt/progress_window.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace qv {
namespace {

// A pass over `total` records; returns how many were done.
std::int64_t runPass(ProgressReport& progress, std::int64_t total) {
    ProgressCounter counter(progress, "Importing Records", total);
    for (std::int64_t i = 0; i < total; ++i)
        if (!counter.recordDone()) break;
    counter.finish();
    return counter.done();
}

TEST(ProgressWindowTest, ShowsThePassAndEndsWithProcessCompleted) {
    ProgressWindow window;
    std::vector<qint64> steps;
    QStringList lines;
    QObject::connect(&window, &ProgressWindow::advanced, [&](qint64 done) {
        steps.push_back(done);
        lines << window.progressLine()->text();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.statusLine()->text(), "Processing Records");
    });
    EXPECT_EQ(runPass(window, 60), 60);
    EXPECT_EQ(window.windowTitle(), "Progress...");
    EXPECT_EQ(window.heading()->text(), "Importing Records");
    EXPECT_EQ(steps, (std::vector<qint64>{25, 50, 60}));
    EXPECT_EQ(lines, (QStringList{"41% Completed", "83% Completed", "100% Completed"}));
    EXPECT_EQ(window.statusLine()->text(), "Process Completed");
    EXPECT_FALSE(window.isVisible());
}

TEST(ProgressWindowTest, CancelStopsAfterTheRecordInHand) {
    ProgressWindow window;
    QObject::connect(&window, &ProgressWindow::advanced, [&](qint64 done) {
        if (done == 50) window.cancelButton()->click();
    });
    EXPECT_EQ(runPass(window, 200), 50);
    EXPECT_TRUE(window.cancelRequested());
    EXPECT_EQ(window.progressLine()->text(), "25% Completed");
    // Used again, it starts afresh.
    EXPECT_EQ(runPass(window, 3), 3);
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
