// Answering the modal windows a test opens, from the event loop, as the user would, without
// ever leaving the test hanging in an exec() nobody answers.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace qv::test {

// Closes the open modal windows, innermost first, down to and including `last` (all of them
// when `last` is null), so each exec() waiting on one returns.
inline void closeModalWindows(QWidget* last = nullptr) {
    QPointer<QWidget> until(last);
    for (int i = 0; i < 20; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        const bool wasLast = modal == until.data();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
        if (QApplication::activeModalWidget() == modal) modal->hide();
        if (wasLast) return;
    }
}

// The promise that a modal window will be answered. Kept for as long as the step that opens
// the window runs; if the window has not come up by the time it is dropped, the test fails
// there and then. detach() leaves it to the time limit instead, for a window that a later
// step opens (one answered from inside the answer to another).
class [[nodiscard]] ModalAnswer {
  public:
    struct State {
        std::string expected;
        bool finished = false;
        bool dropped = false;        // failed already: a window coming late is only closed
        QTimer* timer = new QTimer;  // deleted later: it may be mid-signal when this goes
        QMetaObject::Connection poll;
        ~State() {
            timer->stop();
            timer->deleteLater();
        }
        // Stops looking; the poll's own hold on this state goes with it.
        void finish() {
            finished = true;
            timer->stop();
            QObject::disconnect(poll);
        }
    };
    explicit ModalAnswer(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ModalAnswer(ModalAnswer&&) = default;
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;
    ~ModalAnswer() {
        if (!state_ || state_->finished) return;
        state_->dropped = true;
        ADD_FAILURE() << "no " << state_->expected << " came up";
    }
    void detach() { state_.reset(); }

  private:
    std::shared_ptr<State> state_;
};

// Whether the window answered may come up after other modal windows (a question, a progress
// window) or must be the first modal window to show.
enum class ModalOrder { First, AfterOthers };

// Runs `answer` on the next modal window of type W once it is up. Another modal window up in
// its place fails the test at once (with ModalOrder::First) and is closed; a window that does
// not come within `timeout` fails the test and every modal window is closed. A fatal failure
// inside `answer` closes the window as well, so no exec() is left waiting.
template <class W = QDialog>
ModalAnswer whenModal(std::type_identity_t<std::function<void(W*)>> answer,
                      ModalOrder order = ModalOrder::First,
                      std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    auto state = std::make_shared<ModalAnswer::State>();
    state->expected = W::staticMetaObject.className();
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    state->timer->setInterval(10);
    ModalAnswer::State* raw = state.get();
    raw->poll = QObject::connect(
        raw->timer, &QTimer::timeout, [held = state, waited, answer, order, timeout] {
            const std::shared_ptr<ModalAnswer::State> state = held;  // outlives finish()
            if (state->finished) return;
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* window = qobject_cast<W*>(modal); window && state->dropped) {
                state->finish();
                closeModalWindows(window);
                return;
            }
            if (auto* window = qobject_cast<W*>(modal)) {
                state->finish();
                QPointer<QWidget> guard(window);
                const bool failedBefore = ::testing::Test::HasFatalFailure();
                answer(window);
                if (!failedBefore && ::testing::Test::HasFatalFailure() && guard &&
                    guard->isVisible()) {
                    closeModalWindows(guard);
                }
                return;
            }
            const bool otherInItsPlace = modal != nullptr && order == ModalOrder::First;
            if (state->dropped && waited->elapsed() >= timeout.count()) return state->finish();
            if ((state->dropped || !otherInItsPlace) && waited->elapsed() < timeout.count()) return;
            state->finish();
            ADD_FAILURE() << "no " << state->expected << " came up"
                          << (modal ? std::string(", ") + modal->metaObject()->className() + " \"" +
                                          modal->windowTitle().toStdString() + "\" did"
                                    : std::string());
            closeModalWindows();
        });
    raw->timer->start();
    return ModalAnswer(std::move(state));
}

// Runs `answer` on the next modal window, which must be titled `title`: a window of another
// title coming in its place fails the test at once and is closed.
inline ModalAnswer whenModalTitled(const QString& title, std::function<void(QWidget*)> answer,
                                   ModalOrder order = ModalOrder::First,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
    return whenModal<QWidget>(
        [title, answer](QWidget* modal) {
            if (modal->windowTitle() != title) {
                ADD_FAILURE() << "\"" << modal->windowTitle().toStdString() << "\" came up, not \""
                              << title.toStdString() << "\"";
                closeModalWindows(modal);
                return;
            }
            answer(modal);
        },
        order, timeout);
}

}  // namespace qv::test
