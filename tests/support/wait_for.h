// Waiting in a test for the condition it needs instead of for a fixed time.
#pragma once

#include <chrono>
#include <functional>

namespace qv::test {

// Polls `condition` every `pollEvery` until it holds (true) or `timeout` has passed (false,
// after one last look). Qt events of this thread are processed between polls when there is an
// application object, so timers, queued signals and D-Bus replies of the code under test run.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(10),
             std::chrono::milliseconds pollEvery = std::chrono::milliseconds(20));

}  // namespace qv::test
