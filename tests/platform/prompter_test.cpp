// The scripted Prompter used by logic tests, and the real QMessageBox one.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "modal_driver.h"
#include "platform/qt/modal_windows.h"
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

// Presses a button of the next QMessageBox that opens, after checking its state; the test
// fails when none opens while the answer is held.
test::ModalAnswer pressWhenShown(QMessageBox::StandardButton press,
                                 QMessageBox::StandardButton wantDefault, QString* caption) {
    return test::whenModal<QMessageBox>([=](QMessageBox* box) {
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
    {
        const auto pressed = pressWhenShown(QMessageBox::Yes, QMessageBox::No, &caption);
        const int answer = prompter.ask(
            {"Confirm", "Run the task now?", BoxIcon::Question, kButtonYes + kButtonNo, kButtonNo});
        EXPECT_EQ(answer, kButtonYes);
        EXPECT_EQ(caption, "Confirm");
    }
    {
        const auto pressed = pressWhenShown(QMessageBox::Cancel, QMessageBox::Retry, &caption);
        EXPECT_EQ(prompter.ask({"Auto Increment Error", "t", BoxIcon::Exclamation,
                                kButtonRetry + kButtonCancel, kButtonRetry}),
                  kButtonCancel);
    }
}

// What a termination request does to the boxes (SIGTERM with Setup open and a question on top
// of it): each closes as its Cancel or No would, and no further box is shown. Last in this
// file: the refusal to show boxes lasts for the rest of the process.
TEST(QtPrompter, ATerminationRequestClosesOpenBoxesAndDialogsAsCancelOrNo) {
    int argc = 1;
    char name[] = "prompter_test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QtPrompter prompter;
    QDialog setup;
    setup.setModal(true);
    int question = -1;
    QTimer::singleShot(0, [&] {
        question = prompter.ask({"Missed Task", "Backup was not run.  Run it now?",
                                 BoxIcon::Question, kButtonYes + kButtonNo, kButtonYes});
    });
    // The request comes once the question is up on top of Setup.
    const auto requested = test::whenModal<QMessageBox>(
        [](QMessageBox*) {
            QtPrompter::answerAsClosed();
            EXPECT_EQ(closeModalWindows(), 2);
        },
        test::ModalOrder::AfterOthers);
    EXPECT_EQ(setup.exec(), QDialog::Rejected);
    EXPECT_EQ(question, kButtonNo) << "closed as No would, whatever the default";

    QElapsedTimer shown;
    shown.start();
    EXPECT_EQ(
        prompter.ask({"Confirm", "t", BoxIcon::Question, kButtonOk + kButtonCancel, kButtonOk}),
        kButtonCancel);
    EXPECT_EQ(prompter.message("Debug", "Debugging Active"), kButtonOk);
    EXPECT_LT(shown.elapsed(), 1000) << "no box waits for an answer any more";
}

}  // namespace
}  // namespace qv
