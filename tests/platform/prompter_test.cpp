// The scripted Prompter used by logic tests, and the real QMessageBox one.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/qt/qt_prompter.h"
#include "scripted_prompter.h"

namespace qv {
namespace {

TEST(ScriptedPrompter, RecordsBoxesAndAnswersInOrder) {
    test::ScriptedPrompter p;
    p.expect(kButtonNo, "Missed Task");
    p.expect(kButtonRetry);
    EXPECT_EQ(p.ask({"Missed Task", "run?", BoxIcon::Question, kButtonYes + kButtonNo, kButtonNo}),
              kButtonNo);
    EXPECT_EQ(p.ask({"Auto Increment Error", "x", BoxIcon::Exclamation,
                     kButtonRetry + kButtonCancel, kButtonRetry}),
              kButtonRetry);
    ASSERT_EQ(p.boxes().size(), 2u);
    EXPECT_EQ(p.boxes()[0].defaultButton, kButtonNo);
    EXPECT_TRUE(p.allAnswersUsed());
}

TEST(ScriptedPrompter, AnUnexpectedBoxFailsTheTest) {
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedPrompter p;
            p.message("Surprise", "nobody asked for this");
        },
        "Unexpected message box");
}

// Presses a button of the next QMessageBox that opens, after checking its state.
void pressWhenShown(QMessageBox::StandardButton press, QMessageBox::StandardButton wantDefault,
                    QString* caption) {
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            pressWhenShown(press, wantDefault, caption);
            return;
        }
        *caption = box->windowTitle();
        EXPECT_EQ(box->defaultButton(), box->button(wantDefault));
        box->button(press)->click();
    });
}

TEST(QtPrompter, ShowsCaptionButtonsAndDefaultAndReturnsTheCode) {
    int argc = 1;
    char name[] = "prompter_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QtPrompter prompter;
    QString caption;
    pressWhenShown(QMessageBox::Yes, QMessageBox::No, &caption);
    const int answer = prompter.ask(
        {"Confirm", "Run the task now?", BoxIcon::Question, kButtonYes + kButtonNo, kButtonNo});
    EXPECT_EQ(answer, kButtonYes);
    EXPECT_EQ(caption, "Confirm");

    pressWhenShown(QMessageBox::Cancel, QMessageBox::Retry, &caption);
    EXPECT_EQ(prompter.ask({"Auto Increment Error", "t", BoxIcon::Exclamation,
                            kButtonRetry + kButtonCancel, kButtonRetry}),
              kButtonCancel);
}

}  // namespace
}  // namespace qv
