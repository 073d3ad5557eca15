// Driving the started programs on the test desktop through xdotool, each step followed by a
// wait on what it must bring about: the window made active, a menu open or closed.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>

namespace qv::test {

// A loaded machine can take many seconds to map a window or open a menu.
inline constexpr std::chrono::milliseconds kDesktopTimeout = std::chrono::seconds(20);

// Runs xdotool with `arguments`: its standard output, trimmed (empty when it failed).
QString xdotool(const QStringList& arguments);

// Presses each of `keys` (xdotool key names) on whatever has the keyboard focus, in order.
void pressKeys(const QStringList& keys);

// The window the window manager has active and its title; empty when none is.
QString activeWindow();
QString activeWindowTitle();

// Activates `window` and waits until the window manager reports it active.
bool activateWindow(const QString& window, std::chrono::milliseconds timeout = kDesktopTimeout);

// Waits until the active window's title matches `pattern` (a regular expression).
bool waitForActiveWindow(const QString& pattern,
                         std::chrono::milliseconds timeout = kDesktopTimeout);

// How many menus the program with process `pid` shows: its pop-up windows other than tooltips
// (a combo box's open list counts as well).
int openMenus(qint64 pid);

// Waits until the program with process `pid` shows exactly `count` menus: 1 once a menu of its
// menu bar is open, 2 once a submenu of it is, 0 once they have closed.
bool waitForMenus(qint64 pid, int count, std::chrono::milliseconds timeout = kDesktopTimeout);

}  // namespace qv::test
