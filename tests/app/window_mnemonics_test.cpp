// The whole program inside the test process on Qt's offscreen platform: every menu command is
// run and every window it opens is walked (pages, tabs, wizard steps, drop-list choices, the
// buttons that open further windows); no two controls visible together in one window may
// share a mnemonic.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <cstdlib>
#include <filesystem>

#include "core/data_folder.h"
#include "core/ini_file.h"
#include "macroedit/macro_editor.h"
#include "macroedit/macro_file.h"
#include "macroedit/ui/quilltape_main_window.h"
#include "platform/qt/qt_prompter.h"
#include "quillvane_program.h"
#include "schedule/task_tables.h"
#include "script/script_files.h"
#include "shell/ui/frame_commands.h"
#include "shell/ui/main_frame.h"
#include "temp_folder.h"
#include "wait_for.h"
#include "window_crawl.h"

namespace {

// Buttons that open a further window; the others (OK, Delete, Send, Run...) change data or
// reach outside and are left alone.
bool opensAWindow(const QString& caption) {
    // Matched whole and with case, without any "&" mark, so "Edit" does not let "Edit All"
    // through. A new button that opens a window has to be listed here, or have a caption ending in
    // dots, for the walk to go behind it.
    static const QStringList kOpeners = {"Add",
                                         "Insert",
                                         "Change",
                                         "Edit",
                                         "Edit This",
                                         "Find",
                                         "Browse",
                                         "Except",
                                         "Search",
                                         "Search Type",
                                         "Scripting",
                                         "Pick Day",
                                         "Pick Category",
                                         "Info",
                                         "Reschedule",
                                         "Reply",
                                         "Relate Task to Contact",
                                         "Advanced",
                                         "Pick",
                                         "Print",
                                         "Select Message",
                                         "View List of Abbreviations"};
    // Two dots are enough, so "Browse.." and "Browse..." both pass.
    return caption.endsWith("..") || kOpeners.contains(caption);
}

// One line for each clash: window, page in brackets, the shared key, then the controls that claim
// it. An empty list gives an empty text.
QString report(const std::vector<qv::test::MnemonicClash>& clashes) {
    QString text;
    for (const auto& c : clashes) {
        text += QString("%1 [%2] %3: %4\n").arg(c.window, c.page, c.key, c.controls.join(", "));
    }
    return text;
}

// The program object creates the frame itself, so the test looks it up among the application's
// top-level widgets. The pointer is borrowed, and null when no frame exists.
qv::MainFrame* findFrame() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* frame = qobject_cast<qv::MainFrame*>(w)) return frame;
    }
    return nullptr;
}

// Adds the task from a separate process, as a user of the command line would, also while the
// program under test is running. The wait blocks this process without running its event loop. A
// failed ASSERT ends only this helper, so the calling test goes on.
void addTask(const std::string& data, const QStringList& fields) {
    QProcess cli;
    cli.start(QUILLVANE_CLI_BINARY,
              QStringList{"--data", QString::fromStdString(data), "add"} + fields);
    ASSERT_TRUE(cli.waitForFinished(20000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
}

TEST(WindowMnemonics, NoTwoVisibleControlsShareAMnemonicInAnyWindowOrPage) {
    qv::test::TempFolder dir;
    const std::string data = dir.path() + "/data";
    // Set before the first addTask, because the child process inherits the environment and must
    // use the same settings folder as this one.
    setenv("XDG_CONFIG_HOME", (dir.path() + "/config").c_str(), 1);
    // A task to change, with a script item, far from due.
    addTask(data,
            {"SCH:Description=Water the plants", "SCH:TaskType=Both", "SCH:Message=Water them",
             "SCH:Command=/bin/true", "SCH:Date=2099-06-01", "SCH:Time=09:00"});
    const auto entered = qv::enterDataFolder(data);
    ASSERT_TRUE(entered.error.empty()) << entered.error;
    qv::ScriptFileTaskItems scriptItems;
    // Only the address is handed over. scriptItems is declared before program, so it is destroyed
    // after it and the pointer holds for the program's whole life.
    qv::setTaskScriptItems(&scriptItems);

    qv::QuillvaneProgram program(qv::parseStartupOptions({}), entered.path);
    ASSERT_EQ(program.start(), 0);
    qv::MainFrame* frame = findFrame();
    ASSERT_NE(frame, nullptr);

    qv::test::WindowCrawler crawler(opensAWindow);
    crawler.explore(frame, "Quillvane");
    // Filled in by the call below, which returns the first element of an array of that length.
    std::size_t count = 0;
    const qv::FrameCommandText* commands = qv::frameCommandTexts(count);
    for (std::size_t i = 0; i < count; ++i) {
        const qv::FrameCommand command = commands[i].command;
        // Exit ends the walk; the two web commands open the desktop's browser and mailer.
        if (command == qv::FrameCommand::Exit || command == qv::FrameCommand::EmailUs ||
            command == qv::FrameCommand::HomePage) {
            continue;
        }
        QAction* action = frame->action(command);
        // Asked at each command's own turn, since an earlier command may have changed it.
        // Triggering a disabled action does nothing, so there would be no window to walk.
        if (!action->isEnabled()) continue;
        // The menu path is passed with its length and so needs no terminating null. Together with
        // the action's text it tells which command led to a window.
        crawler.run(QString::fromUtf8(commands[i].menuPath.data(), commands[i].menuPath.size()) +
                        "|" + action->text(),
                    [action] { action->trigger(); });
    }

    // A due message with a reply folder: the message window, and FastAdd behind its "&Reply".
    addTask(data, {"SCH:Description=Pay rent", "SCH:TaskType=Display Message",
                   "SCH:Message=Rent is due", "SCH:Path=Reply to:" + QString::fromStdString(data),
                   "SCH:Date=" + QDate::currentDate().toString(Qt::ISODate), "SCH:Time=00:00"});
    // Nothing is triggered here: the task is set for 00:00 today, so it is already due at whatever
    // hour the test runs. The callback only waits, reading the list of visited windows afresh
    // every 50 ms, until the reply window is in it or 30 seconds have passed.
    crawler.run("due task", [&crawler] {
        qv::test::waitFor(
            [&crawler] { return crawler.visited().join('\n').contains("> Reply..."); },
            std::chrono::seconds(30), std::chrono::milliseconds(50));
    });

    // Without this check an empty clash list could simply mean that few windows were opened. The
    // names are searched as parts of the joined text, so a longer title that contains one also
    // counts.
    const QString visited = crawler.visited().join('\n');
    // The walk reached the windows behind the menus, the list buttons and the form buttons.
    for (const char* expected :
         {"Add Task Wizard", "View Schedule", "Setup", "To Do", "Contacts", "Email Messages",
          "Categories", "Holidays", "Script", "> Message", "> Reply..."}) {
        EXPECT_TRUE(visited.contains(expected)) << expected << " not reached:\n"
                                                << visited.toStdString();
    }
    EXPECT_TRUE(crawler.clashes().empty())
        << report(crawler.clashes()).toStdString() << "\nwindows walked:\n"
        << visited.toStdString();
    frame->close();
}

TEST(WindowMnemonics, NoTwoVisibleControlsShareAMnemonicInQuilltape) {
    qv::test::TempFolder dir;
    setenv("XDG_CONFIG_HOME", (dir.path() + "/config").c_str(), 1);
    // A key press, its release and a mouse move give the editor a macro with entries to open.
    const std::string macro = dir.file("typing.MAC");
    ASSERT_EQ(qv::writeMacroFile(macro, {{qv::kMsgKeyDown, 0x41, 1, 0, 0},
                                         {qv::kMsgKeyUp, 0x41, 1, 40, 0},
                                         {qv::kMsgMouseMove, 10, 20, 80, 0}}),
              0);
    // The prompter and the settings are handed to the frame and declared before it, so they are
    // destroyed after it.
    qv::QtPrompter prompter;
    qv::IniFile settings(dir.file("quilltape.ini"));
    // The one-time note before the first edit was read.
    settings.writeString(qv::kWarnedSection, qv::kWarnedKey, "1");
    qv::QuilltapeMainWindow frame(prompter, settings);
    ASSERT_TRUE(frame.start(macro));

    // Recording and playing take the desktop; Exit ends the walk.
    qv::test::WindowCrawler crawler([](const QString& caption) {
        return caption == "Add" || caption == "Edit" || caption == "Merge" || caption == "Save";
    });
    crawler.explore(&frame, "Quilltape");
    // The macro windows inside the frame are explored one by one as windows of their own. front()
    // needs at least one QMdiArea in the frame.
    for (QMdiSubWindow* sub : frame.findChildren<QMdiArea*>().front()->subWindowList()) {
        crawler.explore(sub, "Quilltape");
    }
    for (QAction* menu : frame.menuBar()->actions()) {
        // Each entry of the menu bar must carry a menu, as its actions are read without a null
        // check.
        for (QAction* action : menu->menu()->actions()) {
            // text() returns a copy, so removing the "&" leaves the action itself unchanged;
            // "&Play" becomes "Play" and can be compared below.
            const QString caption = action->text().remove('&');
            if (action->isSeparator() || caption == "Record" || caption == "Play" ||
                caption == "Exit") {
                continue;
            }
            crawler.run(menu->text() + "|" + action->text(), [action] { action->trigger(); });
        }
    }
    const QString visited = crawler.visited().join('\n');
    for (const char* expected : {"Edit Macro", "> Macro Entry", "Select Macro"}) {
        EXPECT_TRUE(visited.contains(expected)) << expected << " not reached:\n"
                                                << visited.toStdString();
    }
    EXPECT_TRUE(crawler.clashes().empty())
        << report(crawler.clashes()).toStdString() << "\nwindows walked:\n"
        << visited.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication exists, so that nothing in this process connects to the desktop's
    // session bus first. Programs started by the tests inherit it.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    QApplication app(argc, argv);
    // The walk closes windows and the first test closes the frame, while both tests share this one
    // application object. Otherwise closing the last window would ask the application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
