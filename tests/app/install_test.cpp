// `cmake --install` into a temporary prefix: the programs, KEYCODES.TXT, desktop entries,
// icons, manual pages and the bus interface land where they belong, the entries and pages are
// valid, and the installed programs run from there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/installed_files.h"
#include "desktop_windows.h"
#include "store/store.h"
#include "temp_folder.h"

namespace {

// Drives outside tools and the installed programs as child processes and judges them by exit code,
// output and windows. The first test is one sequence: the install must succeed before its files
// are checked, and the store must exist before the installed quillvane-cli adds the task that the
// listing and the completion later report. Commands that end by themselves go through run(), while
// the two programs with windows are held as QProcess objects so that they can be terminated. The
// second test needs no desktop and checks a search order with files it makes itself.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

Outcome run(const QString& program, const QStringList& args,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(120000)) p.kill();
    // exitCode() means something only after a normal exit, so a crash becomes -1, which no
    // comparison with 0 accepts.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

using qv::test::findWindow;
using qv::test::waitFor;

TEST(Install, EverythingLandsInThePrefixAndTheInstalledProgramsRun) {
    // Only the presence of the variable counts, not its value. The skip leaves the test body
    // before anything is installed.
    if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
    qv::test::TempFolder dir;
    const QString prefix = QString::fromStdString(dir.path() + "/prefix");
    // --prefix overrides the prefix configured in the build tree, so the install goes to the
    // temporary folder.
    const Outcome installed = run("cmake", {"--install", QV_BINARY_DIR, "--prefix", prefix});
    ASSERT_EQ(installed.code, 0) << installed.out.toStdString() << installed.err.toStdString();

    for (const char* file :
         {"bin/quillvane", "bin/quillvane-cli", "bin/qvmsg", "share/quillvane/KEYCODES.TXT",
          "share/applications/quillvane.desktop", "share/icons/hicolor/scalable/apps/quillvane.svg",
          "share/man/man1/quillvane.1.gz", "share/man/man1/quillvane-cli.1.gz",
          "share/man/man1/qvmsg.1.gz", "share/dbus-1/interfaces/org.quillvane.Quillvane1.xml",
          "bin/quilltape", "share/applications/quilltape.desktop",
          "share/icons/hicolor/scalable/apps/quilltape.svg", "share/man/man1/quilltape.1.gz",
          "share/bash-completion/completions/quillvane-cli"})
        EXPECT_TRUE(QFileInfo::exists(prefix + "/" + file)) << file;
    EXPECT_GT(QFileInfo(prefix + "/share/quillvane/KEYCODES.TXT").size(), 0);

    // The folder is listed instead of naming the entries again, so an entry added later is
    // validated too.
    for (const QString& entry : QDir(prefix + "/share/applications").entryList({"*.desktop"})) {
        const Outcome valid =
            run("desktop-file-validate", {prefix + "/share/applications/" + entry});
        EXPECT_EQ(valid.code, 0) << entry.toStdString() << valid.out.toStdString();
        // A mere warning can leave the exit code at 0, so the output has to be empty as well.
        EXPECT_TRUE(valid.out.isEmpty()) << valid.out.toStdString();
        // The icon it names is installed.
        const QString icon = entry.section('.', 0, 0);
        // The icon name is the entry's file name up to the first dot, not its Icon key:
        // quilltape.desktop needs quilltape.svg.
        EXPECT_TRUE(
            QFileInfo::exists(prefix + "/share/icons/hicolor/scalable/apps/" + icon + ".svg"))
            << icon.toStdString();
    }
    // A fixed width and locale keep the page independent of the terminal and the user's language;
    // a translated page could lack the heading NAME.
    auto manEnv = QProcessEnvironment::systemEnvironment();
    manEnv.insert("MANWIDTH", "80");
    manEnv.insert("LC_ALL", "C.UTF-8");
    for (const QString& page : QDir(prefix + "/share/man/man1").entryList({"*.1.gz"})) {
        const Outcome shown =
            run("man", {"--warnings", "-l", prefix + "/share/man/man1/" + page}, manEnv);
        EXPECT_EQ(shown.code, 0) << page.toStdString();
        EXPECT_TRUE(shown.err.isEmpty()) << page.toStdString() << ": " << shown.err.toStdString();
        EXPECT_TRUE(shown.out.contains("NAME")) << page.toStdString();
    }

    // The installed command-line tool on a data folder of its own.
    const QString data = QString::fromStdString(dir.path() + "/data");
    std::filesystem::create_directories(data.toStdString());
    {
        // The inner scope closes the store before quillvane-cli opens the same folder.
        qv::Store store;
        ASSERT_EQ(store.open(qv::mainStorePath(data.toStdString()), qv::StoreFileKind::Main),
                  qv::StoreCode::Ok);
    }
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.path() + "/config"));
    // An inherited offscreen platform would leave no window for the searches below to find.
    env.remove("QT_QPA_PLATFORM");
    const Outcome added =
        run(prefix + "/bin/quillvane-cli",
            {"--data", data, "add", "SCH:Description=Installed", "SCH:ScheduleType=Day of Week",
             "SCH:Date=2030-01-01", "SCH:Time=07:00"},
            env);
    EXPECT_EQ(added.code, 0) << added.err.toStdString();
    const Outcome listed = run(prefix + "/bin/quillvane-cli", {"--data", data, "tasks"}, env);
    // The add gave neither a task type nor a category, so the row shows None and General.
    EXPECT_EQ(listed.out, "1\t2030-01-01 07:00:00\tNone\tDay of Week\tGeneral\tInstalled\n");
    // The installed completion completes with the installed program.
    const Outcome completed =
        run("bash",
            {"-c",
             "source \"$1\" && COMP_LINE=\"$2 --data $3 set \" && "
             "COMP_POINT=${#COMP_LINE} && _quillvane_cli && echo \"${COMPREPLY[*]}\"",
             "bash", prefix + "/share/bash-completion/completions/quillvane-cli",
             prefix + "/bin/quillvane-cli", data},
            env);
    // In bash -c the word after the script is $0, so the completion file, the program and the data
    // folder are $1, $2 and $3. The line ends in a space, which asks for the word after set, and
    // the store's one task ID is the reply.
    EXPECT_EQ(completed.out, "1\n") << completed.err.toStdString();

    // The installed program shows its frame; the installed message program its window.
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(prefix + "/bin/quillvane", {"--data", data});
    ASSERT_TRUE(program.waitForStarted(5000));
    EXPECT_TRUE(waitFor([] { return !findWindow("^Quillvane 98 1\\.7$").isEmpty(); },
                        std::chrono::seconds(15)));
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);

    QProcess message;
    message.setProcessEnvironment(env);
    message.start(prefix + "/bin/qvmsg", {"Installed message"});
    ASSERT_TRUE(message.waitForStarted(5000));
    QString window;
    EXPECT_TRUE(waitFor(
        [&] {
            // The search goes by process, not by title, so a message window left by another
            // program cannot satisfy it.
            window = run("xdotool",
                         {"search", "--onlyvisible", "--pid", QString::number(message.processId())})
                         .out.trimmed();
            return !window.isEmpty();
        },
        std::chrono::seconds(10)));
    message.terminate();
    if (!message.waitForFinished(5000)) message.kill();
}

// Beside the program (a build tree) first, then <program's folder>/../share/quillvane.
TEST(InstalledDataFile, BesideTheProgramThenUnderShare) {
    // The process ID keeps parallel runs apart.
    const QString name = QString("qv-lookup-%1.txt").arg(::getpid());
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString beside = programFolder.filePath(name);
    // The result is compared as text, so the ".." has to go: /b/tests becomes /b/share/quillvane.
    const QString sharedFolder = QDir::cleanPath(programFolder.filePath("../share/quillvane"));
    // Noted before mkpath, because the cleanup deletes the whole folder and may do so only if this
    // test made it.
    const bool madeShared = !QDir(sharedFolder).exists();
    ASSERT_TRUE(QDir().mkpath(sharedFolder));
    const QString shared = sharedFolder + "/" + name;

    // With neither file present the answer is still the path beside the program, not an empty
    // string.
    EXPECT_EQ(qv::installedDataFile(name), beside);
    // The temporary stream closes at the end of the statement, so the file exists before the next
    // lookup.
    std::ofstream(shared.toStdString()) << "x";
    EXPECT_EQ(qv::installedDataFile(name), shared);
    std::ofstream(beside.toStdString()) << "x";
    EXPECT_EQ(qv::installedDataFile(name), beside);

    QFile::remove(beside);
    QFile::remove(shared);
    if (madeShared) QDir(sharedFolder).removeRecursively();
}

}  // namespace
