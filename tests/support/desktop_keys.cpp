#include "desktop_keys.h"

#include <QProcess>
#include <QRegularExpression>

#include "wait_for.h"

namespace qv::test {

namespace {

constexpr std::chrono::milliseconds kPollEvery{50};

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace

QString xdotool(const QStringList& arguments) {
    return run("xdotool", arguments);
}

void pressKeys(const QStringList& keys) {
    for (const QString& key : keys) xdotool({"key", key});
}

QString activeWindow() {
    return xdotool({"getactivewindow"});
}

QString activeWindowTitle() {
    return xdotool({"getactivewindow", "getwindowname"});
}

bool activateWindow(const QString& window, std::chrono::milliseconds timeout) {
    // Asked again while waiting: a window manager that has not taken the window yet drops it.
    return waitFor(
        [&] {
            if (activeWindow() == window) return true;
            xdotool({"windowactivate", "--sync", window});
            return activeWindow() == window;
        },
        timeout, kPollEvery);
}

bool waitForActiveWindow(const QString& pattern, std::chrono::milliseconds timeout) {
    const QRegularExpression title(pattern);
    return waitFor([&] { return title.match(activeWindowTitle()).hasMatch(); }, timeout,
                   kPollEvery);
}

int openMenus(qint64 pid) {
    const QString windows = xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)});
    int menus = 0;
    for (const QString& window : windows.split('\n', Qt::SkipEmptyParts)) {
        // A menu is a window the window manager does not handle (Qt does not always give a
        // context menu a menu type); a tooltip is one too, and is told by its type.
        if (!run("xwininfo", {"-id", window}).contains("Override Redirect State: yes")) continue;
        if (!run("xprop", {"-id", window, "_NET_WM_WINDOW_TYPE"}).contains("TOOLTIP")) ++menus;
    }
    return menus;
}

bool waitForMenus(qint64 pid, int count, std::chrono::milliseconds timeout) {
    return waitFor([&] { return openMenus(pid) == count; }, timeout, kPollEvery);
}

}  // namespace qv::test
