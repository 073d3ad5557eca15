// Every example of the manual pages (their EXAMPLES sections) and of README.md (its indented
// command blocks) is run as written, in bash, with the built programs first on PATH, on a
// scratch data folder; the test plays the user where an example waits for one (the stop keys
// of a recording, closing the macro editor). README's build commands ("make run", "make test")
// are how this suite itself is run and are not run again.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <cstdlib>

#include "desktop_windows.h"
#include "running_program.h"
#include "temp_folder.h"

namespace {

struct Example {
    QString source;  // the file it is written in
    QString script;
};

// roff escapes of the examples: \- a minus, \e a backslash, \& nothing.
QString unescapeRoff(QString line) {
    line.replace("\\-", "-").replace("\\&", "").replace("\\e", "\\");
    return line;
}

// The commands of a manual page's EXAMPLES section: each filled (.nf) line, continuation
// lines ending in a backslash joined to the next.
std::vector<Example> manExamples(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    std::vector<Example> examples;
    bool inExamples = false, literal = false;
    QString pending;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith(".SH")) inExamples = line.startsWith(".SH EXAMPLES");
        if (!inExamples) continue;
        if (line.startsWith(".nf")) literal = true;
        if (line.startsWith(".fi")) literal = false;
        if (!literal || line.startsWith('.')) continue;
        pending += unescapeRoff(line);
        if (pending.endsWith('\\')) {
            pending.chop(1);
            continue;
        }
        if (!pending.trimmed().isEmpty()) examples.push_back({path, pending.trimmed()});
        pending.clear();
    }
    return examples;
}

// README's command blocks: runs of lines indented by four spaces.
std::vector<Example> readmeExamples(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    std::vector<Example> examples;
    QStringList block;
    auto close = [&] {
        const QString script = block.join('\n').trimmed();
        block.clear();
        if (script.isEmpty() || script.startsWith("make ")) return;
        examples.push_back({path, script});
    };
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith("    ")) {
            block << line.mid(4);
        } else {
            close();
        }
    }
    close();
    return examples;
}

struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

class DocumentedExamples : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs scripts/test-desktop";
        env.insert("PATH", QStringList{QFileInfo(QUILLVANE_BINARY).path(),
                                       QFileInfo(QUILLVANE_CLI_BINARY).path(),
                                       QFileInfo(QUILLTAPE_BINARY).path(),
                                       QFileInfo(QVMSG_BINARY).path(), env.value("PATH")}
                               .join(':'));
        env.insert("QUILLVANE_DATA", QString::fromStdString(dir.file("data")));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.file("config")));
    }

    // Runs a script in bash from the scratch folder, answering what it waits for: the stop
    // keys once a recording has begun, Exit once the macro editor is up.
    Outcome runExample(const Example& example) {
        QProcess bash;
        bash.setProcessEnvironment(env);
        bash.setWorkingDirectory(QString::fromStdString(dir.path()));
        bash.start("bash", {"-e", "-c", example.script});
        EXPECT_TRUE(bash.waitForStarted());
        Outcome outcome;
        bool stopped = false, closed = false;
        QElapsedTimer waited;
        waited.start();
        while (!bash.waitForFinished(100) && waited.elapsed() < 60000) {
            outcome.out += QString::fromUtf8(bash.readAllStandardOutput());
            if (!stopped && outcome.out.contains("Recording into")) {
                stopped = QProcess::execute("xdotool", {"key", "ctrl+shift+F12"}) == 0;
            }
            if (!closed) {
                const QString editor = qv::test::findWindow("^Plexa Macro Recorder$");
                if (!editor.isEmpty()) {
                    closed = QProcess::execute("xdotool", {"windowactivate", "--sync", editor,
                                                           "key", "alt+x"}) == 0;
                }
            }
        }
        if (bash.state() != QProcess::NotRunning) {
            bash.kill();
            bash.waitForFinished();
        }
        outcome.out += QString::fromUtf8(bash.readAllStandardOutput());
        outcome.err = QString::fromUtf8(bash.readAllStandardError());
        outcome.code = bash.exitStatus() == QProcess::NormalExit ? bash.exitCode() : -1;
        return outcome;
    }

    Outcome cli(const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QUILLVANE_CLI_BINARY, args);
        EXPECT_TRUE(p.waitForFinished(20000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    qv::test::TempFolder dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

TEST_F(DocumentedExamples, EveryManualPageExampleRunsAsWritten) {
    const QDir man(QV_SOURCE_DIR "/man");
    std::vector<Example> examples;
    for (const QString& page : man.entryList({"*.1"})) {
        for (Example& e : manExamples(man.filePath(page))) examples.push_back(std::move(e));
    }
    // quillvane-cli's two and quilltape's three, at least.
    ASSERT_GE(examples.size(), 5u);
    for (const Example& example : examples) {
        const Outcome outcome = runExample(example);
        EXPECT_EQ(outcome.code, 0) << example.source.toStdString() << ":\n"
                                   << example.script.toStdString() << "\n"
                                   << outcome.err.toStdString();
    }
    // What they did is there: the backup task and the recorded macro.
    EXPECT_TRUE(cli({"tasks"}).out.contains("Backup"));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dir.file("login.MAC"))));
}

TEST_F(DocumentedExamples, EveryReadmeExampleRunsAgainstTheRunningProgram) {
    const std::vector<Example> examples = readmeExamples(QV_SOURCE_DIR "/README.md");
    ASSERT_FALSE(examples.empty());
    // The bus examples talk to the program running on the data folder.
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.file("config")};
    program.environment() = env;
    ASSERT_TRUE(program.startWith({}));
    const bool onBus = qv::test::waitFor(
        [] {
            QProcess list;
            list.start("busctl", {"--user", "list", "--no-legend"});
            list.waitForFinished(5000);
            return QString::fromUtf8(list.readAllStandardOutput())
                .contains(QRegularExpression("^org\\.quillvane\\.Quillvane\\.f",
                                             QRegularExpression::MultilineOption));
        },
        std::chrono::seconds(20), std::chrono::milliseconds(100));
    ASSERT_TRUE(onBus) << "the program did not come onto the session bus";
    for (const Example& example : examples) {
        const Outcome outcome = runExample(example);
        EXPECT_EQ(outcome.code, 0) << example.script.toStdString() << "\n"
                                   << outcome.err.toStdString();
    }
    EXPECT_TRUE(cli({"tasks"}).out.contains("Standup"));
    EXPECT_TRUE(program.stop());
}

}  // namespace
