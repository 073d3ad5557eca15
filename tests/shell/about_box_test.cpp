// The About box names what reaches other programs' windows; it and --version show the version
// of the project (CMakeLists.txt), the one the package carries.
#include "shell/ui/about_box.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include "modal_driver.h"
#include "shell/startup_options.h"

namespace qv {
namespace {

// The texts of the box's labels, read while it is open; the box is closed afterwards.
QString aboutText(const std::string& windowAccess) {
    QString text;
    const auto read = test::whenModal<QDialog>([&](QDialog* box) {
        for (auto* label : box->findChildren<QLabel*>()) text += label->text();
        box->accept();
    });
    showAboutBox(nullptr, {}, windowAccess);
    return text;
}

TEST(AboutBoxTest, SaysWhichBackendReachesTheWindows) {
    EXPECT_TRUE(aboutText("Wayland (wlroots)").contains("Window access: Wayland (wlroots)"));
    EXPECT_FALSE(aboutText("").contains("Window access"));
}

TEST(AboutBoxTest, ShowsTheProjectVersionAsDoesTheVersionOption) {
    const QString shown = aboutText("");
    EXPECT_TRUE(shown.contains(QStringLiteral("<p>Version " QV_PROJECT_VERSION "</p>")))
        << shown.toStdString();
    EXPECT_EQ(checkCommandLine({"--version"}).text, "Quillvane 98 " QV_PROJECT_VERSION "\n");
}

}  // namespace
}  // namespace qv
