// Runs quillvane-cli (QV_CLI_PATH) on a data folder and keeps what it printed.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <string>
#include <vector>

namespace qv::test {

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline CliResult runCli(
    const std::string& folder, const std::vector<std::string>& args,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    // The folder option goes ahead of the caller's arguments. Each argument is its own list entry
    // and no shell is involved, so spaces need no quoting.
    QStringList list{"--data", QString::fromStdString(folder)};
    for (const std::string& arg : args) list << QString::fromStdString(arg);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QV_CLI_PATH), list);
    // A program that cannot start or runs past 60 seconds fails the test here without ending it,
    // so the caller still gets a result.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

}  // namespace qv::test
