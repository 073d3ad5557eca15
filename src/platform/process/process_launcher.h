// The Launcher on Linux: programs are created by fork and exec (never through a shell),
// documents and addresses go to the desktop's opener, programs are ended through /proc.
#pragma once

#include <QObject>
#include <QTimer>
#include <vector>

#include "platform/desktop.h"
#include "platform/launcher.h"

namespace qv {

class ProcessLauncher final : public QObject, public Launcher {
    Q_OBJECT
  public:
    // `desktop` applies window modes; without one (no display) programs start as they like.
    explicit ProcessLauncher(Desktop* desktop = nullptr, QObject* parent = nullptr);
    ~ProcessLauncher() override;

    StartResult startProgram(const StartRequest& request) override;
    ProcessStatus lastProcessStatus() override;
    int shellOpen(const std::string& operation, const std::string& file,
                  const std::vector<std::string>& parameters, const std::string& folder,
                  WindowMode mode) override;
    int endProcesses(const std::string& executable) override;

    // How long a window mode waits for the program's window, in milliseconds.
    void setWindowWaitLimit(int ms) { windowWaitMs_ = ms; }

  signals:
    // A window mode was applied to the window of `pid` (window = 0: none appeared in time).
    void windowModeApplied(int pid, qv::WindowId window);

  private:
    StartResult spawn(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder, ProcessPriority priority, WindowMode mode);
    int openWithDesktop(const std::string& operation, const std::string& path);
    int runOpener(const std::string& opener, const std::string& argument);
    void reapFinished();

    Desktop* desktop_;
    int windowWaitMs_ = 5000;
    int lastPid_ = 0;
    bool lastReaped_ = false;
    int lastExitCode_ = 0;
    std::vector<int> others_;  // earlier children, reaped as they end so none stays a zombie
    QTimer reaper_;
};

}  // namespace qv
