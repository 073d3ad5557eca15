/*
 * Drives a child process through QProcess: the constructor prepares its environment, setSetting()
 * writes the settings file before launch, and start() adds its arguments and passes them to
 * startWith(), which hands over that environment. Stopping sends a terminate request and judges
 * the result by how the process ended.
 */
#include "running_program.h"

#include <filesystem>

#include "core/ini_file.h"

namespace qv::test {

RunningProgram::RunningProgram(const std::string& binary, const std::string& configHome)
    : configHome_(configHome),
      binary_(QString::fromStdString(binary)),
      environment_(QProcessEnvironment::systemEnvironment()) {
    environment_.insert("XDG_CONFIG_HOME", QString::fromStdString(configHome));
    // A platform inherited from the test, such as offscreen, would otherwise apply to the child
    // too.
    environment_.remove("QT_QPA_PLATFORM");
}

RunningProgram::~RunningProgram() {
    if (!running()) return;
    process_.terminate();
    if (process_.waitForFinished(5000)) return;
    process_.kill();
    process_.waitForFinished(5000);
}

void RunningProgram::setSetting(const std::string& name, const std::string& value) {
    std::filesystem::create_directories(configHome_ + "/quillvane");
    IniFile(settingsFile()).writeString("Settings", name, value);
}

bool RunningProgram::start(const std::string& data, const QStringList& extra) {
    return startWith(QStringList{"--data", QString::fromStdString(data)} + extra);
}

bool RunningProgram::startWith(const QStringList& arguments) {
    process_.setProcessEnvironment(environment_);
    process_.start(binary_, arguments);
    return process_.waitForStarted(5000);
}

bool RunningProgram::stop(std::chrono::milliseconds timeout) {
    process_.terminate();
    return waitForExit(timeout);
}

bool RunningProgram::waitForExit(std::chrono::milliseconds timeout) {
    // A process already gone skips the wait, because waitForFinished() also returns false when
    // nothing is running.
    if (running() && !process_.waitForFinished(static_cast<int>(timeout.count()))) return false;
    return process_.exitStatus() == QProcess::NormalExit;
}

}  // namespace qv::test
