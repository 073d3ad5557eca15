// The About box names what reaches other programs' windows.
#include "shell/ui/about_box.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace qv {
namespace {

// The texts of the box's labels, read while it is open; the box is closed afterwards.
QString aboutText(const std::string& windowAccess) {
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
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

}  // namespace
}  // namespace qv
