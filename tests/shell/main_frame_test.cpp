// The main frame: menu items and their help, status zones, the timer and its re-entry guard,
// toolbar and banner, the tray menu, minimising without a tray, and the closing order.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <fstream>

#include "core/ini_file.h"
#include "platform/clock.h"
#include "platform/qt/window_placement_qt.h"
#include "shell/ui/main_frame.h"

namespace qv {
namespace {

// Checks what a user can see or trigger on the main frame, built afresh for each test on its own
// settings and a manual clock. Apart from a few built-in commands, actions stay disabled until
// setCommandHandler gives them something to run, so several tests install a counting lambda and
// trigger the action. Time moves by setting the clock and calling tick, while the re-entry test
// lets the real timer run. The frame is declared last because it is constructed from the other two
// members, and so it is also destroyed before them.
class MainFrameTest : public ::testing::Test {
  protected:
    Settings settings;
    ManualClock clock{dateFromYmd(1959, 10, 31), timeFromHms(9, 5)};
    MainFrame frame{settings, clock};
};

// The action of a menu item found by walking the menu bar along captions.
QAction* menuItem(QMainWindow& w, const QStringList& path) {
    // Captions are compared with their "&" included. The search goes down one level whenever the
    // matched item has a submenu; a caption that is not found, or an empty path, gives null.
    QList<QAction*> actions = w.menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        found = nullptr;
        for (QAction* a : actions) {
            if (a->text() == caption) found = a;
        }
        if (!found) return nullptr;
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}

TEST_F(MainFrameTest, EveryMenuItemIsPresentWithItsHelpAndOnlyWorkingOnesAreEnabled) {
    EXPECT_EQ(frame.windowTitle(), "Quillvane 98 1.7");
    std::size_t count = 0;
    const FrameCommandText* texts = frameCommandTexts(count);
    ASSERT_EQ(count, kFrameCommandCount);
    for (std::size_t i = 0; i < count; ++i) {
        // A menuPath of "X|Y" with the caption "Z" becomes the walk X, Y, Z. The lengths are
        // passed along, so the texts need not end in a null character.
        QStringList path =
            QString::fromUtf8(texts[i].menuPath.data(), texts[i].menuPath.size()).split('|');
        path << QString::fromUtf8(texts[i].caption.data(), texts[i].caption.size());
        QAction* a = menuItem(frame, path);
        ASSERT_NE(a, nullptr) << path.join(" > ").toStdString();
        // The menu and frame.action() must share one QAction, so that enabling a command also
        // enables its menu item.
        EXPECT_EQ(a, frame.action(texts[i].command));
        EXPECT_EQ(a->statusTip().toStdString(), texts[i].help);
    }
    // The commands that work without a handler; the rest must start out disabled.
    const FrameCommand builtIn[] = {FrameCommand::Exit, FrameCommand::Tile, FrameCommand::Cascade,
                                    FrameCommand::ArrangeIcons, FrameCommand::About};
    for (std::size_t i = 0; i < count; ++i) {
        const FrameCommand c = texts[i].command;
        const bool expected =
            std::find(std::begin(builtIn), std::end(builtIn), c) != std::end(builtIn);
        EXPECT_EQ(frame.action(c)->isEnabled(), expected) << texts[i].caption;
    }
    EXPECT_EQ(menuItem(frame, {"&File", "&Import"})->statusTip(),
              "Import From Comma-Delimited Files");
    EXPECT_EQ(menuItem(frame, {"&File", "&Export"})->statusTip(),
              "Export to Comma-Delimited Files");
    EXPECT_EQ(menuItem(frame, {"&Browse", "&Wizards"})->statusTip(),
              "Quickly make schedule additions and changes");
    EXPECT_EQ(menuItem(frame, {"&Reports"})->statusTip(), "Report data");

    int runs = 0;
    // ViewLog is not among the built-in commands, so it is the handler that enables it.
    frame.setCommandHandler(FrameCommand::ViewLog, [&runs] { ++runs; });
    EXPECT_TRUE(frame.action(FrameCommand::ViewLog)->isEnabled());
    frame.action(FrameCommand::ViewLog)->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainFrameTest, StatusZonesShowTheWeekdayDateAndTime) {
    // The zones are already filled by the constructor, before any tick.
    EXPECT_EQ(frame.zoneText(3), "Saturday, OCT 31,1959");
    EXPECT_EQ(frame.zoneText(4), "9:05AM");
    // Moving the clock changes nothing on screen by itself; tick() reads it again. 14:30 is shown
    // as 2:30PM.
    clock.set(dateFromYmd(2026, 12, 16), timeFromHms(14, 30));
    frame.tick();
    EXPECT_EQ(frame.zoneText(3), "Wednesday, DEC 16,2026");
    EXPECT_EQ(frame.zoneText(4), "2:30PM");
    frame.setStatusText("Inactive");
    EXPECT_EQ(frame.zoneText(2), "Inactive");
    QAction* setup = frame.action(FrameCommand::Setup);
    // Sends the frame the same status tip event as hovering over the item would.
    setup->showStatusText(&frame);
    EXPECT_EQ(frame.zoneText(1), "Set preferences") << "zone 1 shows the item's help";
}

TEST_F(MainFrameTest, TimerStartsAtOneSecondAndTheMonitorSetsItsOwnIntervals) {
    // The 0 does not survive startTimer: the interval reads 100 afterwards. An interval set once
    // the timer has started is kept as given.
    frame.setTimerInterval(0);
    frame.startTimer();
    EXPECT_EQ(frame.timerInterval(), 100);
    frame.setTimerInterval(125);
    EXPECT_EQ(frame.timerInterval(), 125);
}

TEST_F(MainFrameTest, ABoxOpenedFromATickHoldsTheMonitor) {
    int entries = 0;
    // -1 means that the box has not closed yet.
    int nestedEntries = -1;
    frame.setTickHandler([&] {
        ++entries;
        // Only the first tick opens a box; later ones just count.
        if (entries == 1) {
            // A modal box runs a nested loop in which the frame's timer keeps firing.
            QEventLoop box;
            QTimer::singleShot(150, &box, &QEventLoop::quit);
            box.exec();
            // Recorded as soon as the nested loop ends. It is still 1 only if no tick got through
            // during those 150 ms.
            nestedEntries = entries;
        }
    });
    frame.setTimerInterval(1);
    frame.startTimer();
    // Waits for both the closed box and a further tick, since a guard that was never released
    // would also leave nestedEntries at 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return nestedEntries != -1 && entries > 1; }))
        << "ticks go on once the box is closed";
    EXPECT_EQ(nestedEntries, 1) << "the tick ran again underneath the open box";
}

TEST_F(MainFrameTest, ToolbarButtonsPostTheirMenuCommands) {
    QToolBar* bar = frame.findChild<QToolBar*>("Toolbar");
    ASSERT_NE(bar, nullptr);
    struct Button {
        const char* name;
        const char* help;
        FrameCommand command;
    };
    // The names are the object names of the toolbar's actions, by which findChild looks them up.
    const Button buttons[] = {
        {"Program Wizard", "Add a task to run a program", FrameCommand::AddProgram},
        {"Message Wizard", "Add a task to display a message", FrameCommand::AddMessage},
        {"View Schedule", "View the schedule of tasks with options to add or modify",
         FrameCommand::ViewSchedule},
        {"To Do List", "View the To Do List with options to add or modify", FrameCommand::ToDoList},
    };
    for (const Button& b : buttons) {
        QAction* a = bar->findChild<QAction*>(b.name);
        ASSERT_NE(a, nullptr) << b.name;
        EXPECT_EQ(a->statusTip(), b.help);
        EXPECT_FALSE(a->isEnabled()) << "disabled like its menu item";
        int runs = 0;
        // Setting the handler on the command enables the toolbar action too, just as it does the
        // menu item.
        frame.setCommandHandler(b.command, [&runs] { ++runs; });
        EXPECT_TRUE(a->isEnabled());
        a->trigger();
        EXPECT_EQ(runs, 1) << b.name;
        // The handler refers to this turn's runs, so it is cleared before that variable goes out
        // of scope.
        frame.setCommandHandler(b.command, {});
    }
}

TEST_F(MainFrameTest, TheBannerStopsScriptsOnlyWhileOneRuns) {
    bool running = false;
    int stops = 0;
    // The first callback tells whether a script is running, the second stops it. Both capture by
    // reference, so a test switches state just by changing running.
    frame.setScriptControl([&] { return running; }, [&] { ++stops; });
    auto* banner = frame.findChild<QLabel*>("Banner");
    ASSERT_NE(banner, nullptr);
    // With no script running, a click must not reach the stop callback.
    QTest::mouseClick(banner, Qt::LeftButton);
    EXPECT_EQ(stops, 0);
    running = true;
    frame.setScriptIndicator("*");
    EXPECT_EQ(frame.scriptIndicatorText(), "*");
    QTest::mouseClick(banner, Qt::LeftButton);
    EXPECT_EQ(stops, 1);
}

TEST_F(MainFrameTest, TrayMenuOffersStopOnlyWhileAScriptRuns) {
    bool running = false;
    int stops = 0;
    frame.setScriptControl([&] { return running; }, [&] { ++stops; });
    // Lists the tray menu in order, with separators as "-" and hidden items left out, so that one
    // string checks both order and visibility.
    auto visibleItems = [this] {
        QStringList items;
        for (QAction* a : frame.trayMenu()->actions()) {
            if (a->isVisible()) items << (a->isSeparator() ? "-" : a->text());
        }
        return items.join('|');
    };
    EXPECT_EQ(visibleItems(),
              "Add &Message|Add &Program|&View To Do|&Options|-|&Restore|-|&About|E&xit Quillvane");
    running = true;
    // The tick asks the callback again and brings the Stop item into view.
    frame.tick();
    EXPECT_EQ(visibleItems(),
              "Add &Message|Add &Program|&View To Do|&Options|-|&Restore|-|&About|"
              "&Stop Running Script|E&xit Quillvane");
    // The index counts separators: Add Message is 0, Options 3, the first separator 4, Restore 5,
    // the second separator 6, About 7 and Stop 8.
    frame.trayAction(8)->trigger();
    EXPECT_EQ(stops, 1);
    running = false;
    // Emitted by hand in place of opening the menu. No tick has run since running changed, so the
    // signal alone must hide the item.
    emit frame.trayMenu()->aboutToShow();
    EXPECT_FALSE(frame.trayAction(8)->isVisible());
}

TEST_F(MainFrameTest, TrayItemsRunTheirCommandsAndMirrorWhetherTheyCanRun) {
    EXPECT_FALSE(frame.trayAction(0)->isEnabled()) << "Add Message has no window yet";
    int adds = 0;
    frame.setCommandHandler(FrameCommand::AddMessage, [&] { ++adds; });
    // A disabled QAction ignores trigger(), so the item has to be enabled before the count below
    // can change.
    EXPECT_TRUE(frame.trayAction(0)->isEnabled());
    frame.trayAction(0)->trigger();
    EXPECT_EQ(adds, 1);
}

TEST_F(MainFrameTest, MinimisingWithoutATrayLeavesTheFrameInTheTaskBar) {
    // NoTray is changed on the existing frame, which must therefore read the setting when it is
    // minimised and not only when it is built.
    for (const bool noTray : {false, true}) {
        settings.NoTray = noTray;
        frame.show();
        frame.showMinimized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isMinimized(); }));
        QCoreApplication::processEvents();  // what the minimising posted
        // With a tray available and NoTray off, this turn checks nothing beyond the minimising
        // itself.
        if (!QSystemTrayIcon::isSystemTrayAvailable() || noTray) {
            EXPECT_FALSE(frame.isInTray()) << "NoTray " << noTray;
            EXPECT_TRUE(frame.isVisible());
            EXPECT_FALSE(frame.trayIcon()->isVisible());
        }
        // Restored so that the next turn minimises a normal frame again.
        frame.showNormal();
    }
}

TEST_F(MainFrameTest, ClosingReleasesTablesThenSavesPlacementThenReportsClosed) {
    // Placement left by an earlier run would make the empty XPosit check in the release handler
    // meaningless.
    std::remove(placementFile().c_str());
    QStringList order;
    // The lambdas run directly when the signal is emitted, so each sees the file as it is at that
    // moment: no placement at "release", a saved one at "closed".
    QObject::connect(&frame, &MainFrame::releasingTables, [&] {
        order << "release";
        EXPECT_TRUE(IniFile(placementFile()).readString("Main", "XPosit").empty());
    });
    QObject::connect(&frame, &MainFrame::closed, [&] {
        order << "closed";
        EXPECT_EQ(IniFile(placementFile()).readString("Main", "Maximize"), "No");
    });
    frame.show();
    // Set after show(), and the width of 700 must be the one found in the file at the end.
    frame.setGeometry(120, 140, 700, 500);
    frame.close();
    EXPECT_EQ(order.join(','), "release,closed");
    EXPECT_EQ(IniFile(placementFile()).readInt("Main", "Width", 0), 700);
}

// A document window's own mnemonic comes before the menu bar's: Alt+B in a wizard goes back
// and Alt+F reaches the document's "&Find:" entry; a letter the document lacks opens the menu.
TEST_F(MainFrameTest, ADocumentWindowsMnemonicsComeBeforeTheMenuBars) {
    auto* document = new QWidget;
    auto* layout = new QVBoxLayout(document);
    auto* entry = new QLineEdit(document);
    auto* find = new QLineEdit(document);
    auto* findLabel = new QLabel("&Find:", document);
    // The label takes no focus itself; its mnemonic passes the focus to the buddy.
    findLabel->setBuddy(find);
    auto* back = new QPushButton("<- &Back", document);
    for (QWidget* w : std::initializer_list<QWidget*>{entry, findLabel, find, back})
        layout->addWidget(w);
    int backs = 0;
    QObject::connect(back, &QPushButton::clicked, [&] { ++backs; });
    frame.childArea()->addSubWindow(document)->show();
    frame.show();
    // Keyboard focus only takes effect in the active window, so the frame is activated before
    // setFocus.
    QApplication::setActiveWindow(&frame);
    entry->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->hasFocus(); }));
    QMenu* browse = menuItem(frame, {"&Browse"})->menu();
    QMenu* window = menuItem(frame, {"&Window"})->menu();

    // Alt+B fits both the Back button and the "&Browse" menu. The button must be clicked and the
    // menu stay closed.
    QTest::keyClick(entry, Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return backs == 1; }));
    EXPECT_FALSE(browse->isVisible());
    // Sent to whichever widget has the focus now, as the Back shortcut may have moved it. Alt+F
    // would otherwise open "&File".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(find->hasFocus());
    EXPECT_EQ(backs, 1);

    // No mnemonic in the document uses W, so the key falls through to the "&Window" menu.
    QTest::keyClick(find, Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }));
    // Closes the popup so that it is not still open when the frame is destroyed.
    window->close();
}

}  // namespace
}  // namespace qv
