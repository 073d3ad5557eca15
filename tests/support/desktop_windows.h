// Finding the started programs' windows on the test desktop through xdotool.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

namespace qv::test {

// The first visible window whose title matches `pattern` (a regular expression), or empty
// after `tries` tenths of a second.
inline QString waitForWindow(const QString& pattern, int tries = 100) {
    for (int i = 0; i < tries; ++i) {
        QProcess p;
        p.start("xdotool", {"search", "--onlyvisible", "--name", pattern});
        p.waitForFinished(5000);
        const QString found =
            QString::fromUtf8(p.readAllStandardOutput()).trimmed().section('\n', 0, 0);
        if (!found.isEmpty()) return found;
        QThread::msleep(100);
    }
    return {};
}

}  // namespace qv::test
