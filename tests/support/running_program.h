// The real program started by a test on a data folder of its own, on the test desktop.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <chrono>
#include <string>

namespace qv::test {

class RunningProgram {
  public:
    // `binary` is the program to start; its settings live under `configHome` (XDG_CONFIG_HOME),
    // and it opens the test desktop's display whatever platform the test itself uses.
    RunningProgram(const std::string& binary, const std::string& configHome);
    // Ends the program if the test left it running: asked first, killed when it does not go.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // What the program is started with; change it before start().
    QProcessEnvironment& environment() { return environment_; }

    // The program's settings file and the placements file beside it.
    std::string settingsFile() const { return configHome_ + "/quillvane/qv98.INI"; }
    std::string placementFile() const { return configHome_ + "/quillvane/POSITION.INI"; }
    // Writes `value` as the setting `name` (section "Settings") of the settings file, which is
    // made when missing; call it before start().
    void setSetting(const std::string& name, const std::string& value);

    // Starts the program on `data` with `extra` arguments after "--data"; false when the
    // process did not start.
    bool start(const std::string& data, const QStringList& extra = {});
    // Starts the program with exactly `arguments`.
    bool startWith(const QStringList& arguments);

    // Asks the program to close (SIGTERM) and waits for it: true when it ended by itself.
    bool stop(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Whether the process has ended by itself within `timeout`.
    bool waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    bool running() const { return process_.state() != QProcess::NotRunning; }
    int exitCode() const { return process_.exitCode(); }
    QProcess& process() { return process_; }

  private:
    std::string configHome_;
    QString binary_;
    QProcessEnvironment environment_;
    QProcess process_;
};

}  // namespace qv::test
