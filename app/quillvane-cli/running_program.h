// The Quillvane program running on the data folder, reached over the session bus: "add" and
// "tasks" go through it when it runs, so its lists show the change at once and its store
// connection does the writing.
#pragma once

#include <QCoreApplication>
#include <QDBusMessage>
#include <QList>
#include <QVariant>
#include <memory>
#include <string>

#include "cli_command.h"

namespace qv::cli {

class RunningProgram {
  public:
    // Null when no program runs on the folder, or there is no session bus.
    static std::unique_ptr<RunningProgram> find(const std::string& dataFolder);

    enum class Outcome {
        Done,          // the reply is in `reply`
        NotReachable,  // the program has gone or is still starting: use the store directly
        Failed,        // an error line was written; the exit code is in `exitCode`
    };
    // Calls a method of the program's interface.
    Outcome call(CliContext& context, const QString& method, const QList<QVariant>& arguments,
                 QDBusMessage& reply, int& exitCode) const;

    ~RunningProgram();

  private:
    RunningProgram(std::unique_ptr<QCoreApplication> application, QString busName);
    // Qt's bus connection wants an application object: one made here for a command that has
    // none, ended with the call (before the program's own exit handlers run).
    std::unique_ptr<QCoreApplication> application_;
    QString busName_;
};

}  // namespace qv::cli
