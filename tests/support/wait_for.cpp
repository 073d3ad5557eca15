/*
 * Repeats a look and a pause until a deadline on the steady clock, which changes of the system
 * time do not move.
 */
#include "wait_for.h"

#include <QCoreApplication>
#include <thread>

namespace qv::test {

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
             std::chrono::milliseconds pollEvery) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents,
                                            static_cast<int>(pollEvery.count()));
        }
        // processEvents() returns early once no event is pending, so this sleep keeps the loop
        // from spinning.
        std::this_thread::sleep_for(pollEvery);
    }
    return true;
}

}  // namespace qv::test
