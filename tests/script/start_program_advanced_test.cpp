// The options dialog of "Start Program": filled from the item, enabling rules, OK and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "script/ui/start_program_advanced.h"

namespace qv {
namespace {

// Drives the options dialog without showing it: widgets are found by type or visible label,
// changed, and the dialog is closed through its own buttons. The dialog works on the caller's
// ScriptItem, which takes over the choices on OK and stays as it was on Cancel. Labels must match
// exactly, so renaming one in the dialog means changing it here.
QRadioButton* radio(QWidget& dialog, const QString& text) {
    for (auto* button : dialog.findChildren<QRadioButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

QGroupBox* group(QWidget& dialog, const QString& title) {
    for (auto* box : dialog.findChildren<QGroupBox*>())
        if (box->title() == title) return box;
    return nullptr;
}

// click() runs the connected slots before it returns, so the result and the item can be checked
// straight afterwards.
void press(QWidget& dialog, QDialogButtonBox::StandardButton which) {
    dialog.findChild<QDialogButtonBox*>()->button(which)->click();
}

TEST(StartProgramAdvanced, ShowsTheItemAndWritesItBackOnOk) {
    ScriptItem item;
    // One digit per setting: 1 for waiting, 3 for High priority, 7 for starting minimized without
    // focus.
    item.DDEApplicationName = "137";
    item.TimeElapsed = 30;
    // Lower case on purpose: it must still select the "Print" button.
    item.DDEApplicationTopic = "print";
    ScriptingStartProgramAdvanced dialog(item);
    // findChild returns the first match, so this and the next line rely on the dialog having a
    // single check box and a single spin box.
    auto* wait = dialog.findChild<QCheckBox*>();
    auto* timeOut = dialog.findChild<QSpinBox*>();
    EXPECT_TRUE(wait->isChecked());
    EXPECT_EQ(timeOut->value(), 30);
    EXPECT_TRUE(radio(dialog, "High")->isChecked());
    EXPECT_TRUE(radio(dialog, "Start minimized without focus")->isChecked());
    EXPECT_TRUE(radio(dialog, "Print")->isChecked());
    EXPECT_TRUE(timeOut->isEnabled());
    EXPECT_FALSE(group(dialog, "Start Type")->isEnabled());

    // Waiting and the start type exclude each other, so one change must flip both enabled states.
    wait->setChecked(false);
    EXPECT_FALSE(timeOut->isEnabled());
    EXPECT_TRUE(group(dialog, "Start Type")->isEnabled());
    radio(dialog, "Low")->setChecked(true);
    radio(dialog, "Start maximized with focus")->setChecked(true);
    radio(dialog, "Explore")->setChecked(true);
    press(dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Waiting off, Low and maximized with focus give 0, 1 and 3.
    EXPECT_EQ(item.DDEApplicationName, "013");
    EXPECT_EQ(item.DDEApplicationTopic, "Explore");
    // The time-out survives although its box is disabled by now.
    EXPECT_EQ(item.TimeElapsed, 30);
}

TEST(StartProgramAdvanced, ABlankItemShowsDefaultsAndCancelChangesNothing) {
    ScriptItem item;
    ScriptingStartProgramAdvanced dialog(item);
    EXPECT_FALSE(dialog.findChild<QCheckBox*>()->isChecked());
    EXPECT_FALSE(dialog.findChild<QSpinBox*>()->isEnabled());
    EXPECT_TRUE(radio(dialog, "Normal")->isChecked());
    EXPECT_TRUE(radio(dialog, "Start and give focus")->isChecked());
    EXPECT_TRUE(radio(dialog, "Open")->isChecked());
    // Gives Cancel real edits to discard; without them the checks on the item would pass even if
    // Cancel saved.
    dialog.findChild<QCheckBox*>()->setChecked(true);
    dialog.findChild<QSpinBox*>()->setValue(12);
    press(dialog, QDialogButtonBox::Cancel);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(item.DDEApplicationName, "");
    EXPECT_EQ(item.TimeElapsed, 0);
    EXPECT_EQ(item.DDEApplicationTopic, "");
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    // Qt needs the application object before the first widget is built and until the last one is
    // gone, hence a main of its own around the test run.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
