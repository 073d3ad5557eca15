// Applies a window mode to a freshly started program once its window appears: the window is
// found by the process id it carries (or a descendant's), polled for a few seconds.
#pragma once

#include <QObject>
#include <QTimer>

#include "platform/desktop.h"
#include "platform/launcher.h"

namespace qv {

class WindowModeWatch : public QObject {
    Q_OBJECT
  public:
    // `previousFocus` is the window that had the focus before the start (for the modes that
    // leave the focus where it was). The watch deletes itself when done or after `limitMs`.
    WindowModeWatch(Desktop& desktop, int pid, WindowMode mode, WindowId previousFocus, int limitMs,
                    QObject* parent = nullptr);

    // Whether `windowPid` is `pid` or one of its descendants.
    static bool belongsTo(std::int64_t windowPid, int pid);

  signals:
    // The mode was applied to `window`, or window = 0 when none appeared in time.
    void finished(qv::WindowId window);

  private:
    void poll();
    void apply(WindowId window);

    Desktop& desktop_;
    int pid_;
    WindowMode mode_;
    WindowId previousFocus_;
    int pollsLeft_;
    QTimer timer_;
};

}  // namespace qv
