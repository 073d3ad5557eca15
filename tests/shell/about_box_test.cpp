// Help › About and --version show the version of the project (CMakeLists.txt), the one the
// package carries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include "shell/startup_options.h"
#include "shell/ui/about_box.h"

namespace qv {
namespace {

TEST(AboutBox, ShowsTheProjectVersionAsDoesTheVersionOption) {
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QLabel* label : box->findChildren<QLabel*>()) shown += label->text();
        box->accept();
    });
    showAboutBox(nullptr);
    EXPECT_TRUE(shown.contains(QStringLiteral("<p>Version " QV_PROJECT_VERSION "</p>")))
        << shown.toStdString();
    EXPECT_EQ(checkCommandLine({"--version"}).text, "Quillvane 98 " QV_PROJECT_VERSION "\n");
}

}  // namespace
}  // namespace qv
