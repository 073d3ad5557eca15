// Finding the started programs' windows on the test desktop through xdotool.
#pragma once

#include <QString>
#include <chrono>

#include "desktop_keys.h"
#include "wait_for.h"

namespace qv::test {

// The first visible window whose title matches `pattern` (a regular expression), or empty.
inline QString findWindow(const QString& pattern) {
    return xdotool({"search", "--onlyvisible", "--name", pattern}).section('\n', 0, 0);
}

// The first visible window whose title matches `pattern`, or empty when none came up in time.
inline QString waitForWindow(const QString& pattern,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    QString found;
    waitFor([&] { return !(found = findWindow(pattern)).isEmpty(); }, timeout,
            std::chrono::milliseconds(100));
    return found;
}

// Whether every visible window whose title matches `pattern` has gone within `timeout`.
inline bool waitUntilGone(const QString& pattern,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return waitFor([&] { return findWindow(pattern).isEmpty(); }, timeout,
                   std::chrono::milliseconds(100));
}

}  // namespace qv::test
