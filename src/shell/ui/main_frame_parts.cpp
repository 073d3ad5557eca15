// Building the main frame's menu bar, toolbar, status bar and tray icon with its menu.
#include <QAction>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>

#include "shell/ui/about_box.h"
#include "shell/ui/main_frame.h"

namespace qv {

namespace {

// Builds the frame's menus, toolbar, status zones and tray, and keeps the tray menu in step with
// the menu bar. The menu actions are the centre: toolbar buttons trigger them and copy their
// enabled state, while tray items copy that state and run the same handlers. The menus must
// therefore be built before the toolbar and the tray. An action starts disabled and is enabled
// once setCommandHandler() gives it work.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Help texts of the submenus themselves.
QString submenuHelp(const QString& path) {
    // The path is the full joined one, with the '&' marks, and must match exactly; other menus get
    // a blank help text.
    if (path == "&File|&Import") return "Import From Comma-Delimited Files";
    if (path == "&File|&Export") return "Export to Comma-Delimited Files";
    if (path == "&Browse|&Wizards") return "Quickly make schedule additions and changes";
    if (path == "&Reports") return "Report data";
    return {};
}

}  // namespace

// The banner picture; a click on it stops running scripts.
class BannerLabel final : public QLabel {
  public:
    BannerLabel(std::function<void()> onClick, QWidget* parent)
        : QLabel(parent), onClick_(std::move(onClick)) {}

  protected:
    // Acts on release and only inside the label, so a press that is dragged off the banner does
    // nothing. The callback is called untested and must not be empty.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            onClick_();
        }
    }

  private:
    std::function<void()> onClick_;
};

namespace {

QString trayIconPath(std::string_view name) {
    // The animation frames are also known by their short names.
    if (name == "trayb_ico") name = "traybr_ico";
    if (name == "trayd_ico") name = "traydr_ico";
    // Names other than the two short ones pass unchanged, so "trayb_ico" gives
    // ":/shell/icons/traybr_ico.svg" and "tray_ico" gives ":/shell/icons/tray_ico.svg".
    return ":/shell/icons/" + qs(name) + ".svg";
}

}  // namespace

void MainFrame::buildMenus() {
    // Keyed by the full path rather than the caption, so equal captions under different menus stay
    // apart.
    QMap<QString, QMenu*> menus;
    // Walks the path from the menu bar down and creates what does not exist yet. For
    // "&File|&Import" it makes "&File", then "&File|&Import" inside it; a later "&File|&Export"
    // reuses the first. Menus thus appear in the order the table first names them.
    auto menuFor = [&](const QString& path) {
        QMenu* parentMenu = nullptr;
        QString sofar;
        for (const QString& part : path.split('|')) {
            sofar = sofar.isEmpty() ? part : sofar + "|" + part;
            if (!menus.contains(sofar)) {
                QMenu* m = parentMenu ? parentMenu->addMenu(part) : menuBar()->addMenu(part);
                m->menuAction()->setStatusTip(submenuHelp(sofar));
                menus.insert(sofar, m);
            }
            parentMenu = menus.value(sofar);
        }
        return parentMenu;
    };
    std::size_t count = 0;
    const FrameCommandText* texts = frameCommandTexts(count);
    for (std::size_t i = 0; i < count; ++i) {
        const FrameCommandText& t = texts[i];
        QMenu* menu = menuFor(qs(t.menuPath));
        if (t.command == FrameCommand::Synchronize || t.command == FrameCommand::ViewLog ||
            t.command == FrameCommand::Exit || t.command == FrameCommand::About) {
            menu->addSeparator();
        }
        QAction* a = menu->addAction(qs(t.caption));
        a->setStatusTip(qs(t.help));
        a->setEnabled(false);
        const FrameCommand command = t.command;
        // The handler is looked up when the item is triggered, so it can be set or replaced after
        // the menus are built.
        connect(a, &QAction::triggered, this, [this, command] { runBuiltIn(command); });
        // Each command needs an entry in the table: setCommandHandler(), the toolbar and the tray
        // use these pointers without a null test.
        actions_[static_cast<std::size_t>(command)] = a;
    }
    // These commands are the frame's own work. They come after the loop because
    // setCommandHandler() enables an action that must already exist.
    setCommandHandler(FrameCommand::Exit, [this] { close(); });
    setCommandHandler(FrameCommand::Tile, [this] { childArea_->tileSubWindows(); });
    setCommandHandler(FrameCommand::Cascade, [this] { childArea_->cascadeSubWindows(); });
    setCommandHandler(FrameCommand::ArrangeIcons, [this] { arrangeIcons(); });
    setCommandHandler(FrameCommand::About, [this] { showAboutBox(this); });
}

void MainFrame::buildToolBar() {
    QToolBar* bar = addToolBar("Toolbar");
    bar->setObjectName("Toolbar");
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    struct Button {
        const char* name;
        const char* help;
        const char* icon;
        FrameCommand command;
    };
    static constexpr Button kButtons[] = {
        {"Program Wizard", "Add a task to run a program", "program_wizard",
         FrameCommand::AddProgram},
        {"Message Wizard", "Add a task to display a message", "message_wizard",
         FrameCommand::AddMessage},
        {"View Schedule", "View the schedule of tasks with options to add or modify",
         "view_schedule", FrameCommand::ViewSchedule},
        {"To Do List", "View the To Do List with options to add or modify", "todo_list",
         FrameCommand::ToDoList},
    };
    for (const Button& b : kButtons) {
        QAction* a = bar->addAction(QIcon(QString(":/shell/icons/%1.svg").arg(b.icon)), b.name);
        a->setToolTip(b.name);
        a->setStatusTip(b.help);
        a->setObjectName(b.name);
        QAction* menuAction = action(b.command);
        a->setEnabled(menuAction->isEnabled());
        // The button follows its menu action, so enabling a command through setCommandHandler()
        // enables the button too.
        connect(menuAction, &QAction::changed, a,
                [a, menuAction] { a->setEnabled(menuAction->isEnabled()); });
        // Triggering the menu action instead of the handler keeps one route to the work, and a
        // disabled action ignores the trigger.
        connect(a, &QAction::triggered, menuAction, &QAction::trigger);
    }
    bar->addSeparator();
    indicator_ = new QLabel(bar);
    indicator_->setObjectName("ScriptIndicator");
    indicator_->setMinimumWidth(16);
    indicator_->setAlignment(Qt::AlignCenter);
    QFont f = indicator_->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    indicator_->setFont(f);
    bar->addWidget(indicator_);
    // The expanding spacer takes up the free width and pushes the banner to the right end of the
    // bar.
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    banner_ = new BannerLabel(
        [this] {
            // Both callbacks are tested at the click, since setScriptControl() can supply them
            // only after construction.
            if (scriptRunning() && stopScripts_) stopScripts_();
        },
        bar);
    banner_->setObjectName("Banner");
    banner_->setPixmap(QIcon(":/shell/icons/banner.svg").pixmap(QSize(180, 28)));
    banner_->setStatusTip("Click here to stop running scripts");
    bar->addWidget(banner_);
}

void MainFrame::buildStatusBar() {
    static constexpr int kWidths[] = {300, 170, 80};
    // Index 0 is zone 2, so widths 300, 170 and 80 belong to zones 2, 3 and 4. Zone 1 is the
    // status bar's own message area, where the status tips appear; permanent widgets are not
    // covered by those messages.
    for (std::size_t i = 0; i < zones_.size(); ++i) {
        auto* zone = new QLabel(this);
        zone->setObjectName(QString("Zone%1").arg(i + 2));
        zone->setMinimumWidth(kWidths[i]);
        zone->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar()->addPermanentWidget(zone);
        zones_[i] = zone;
    }
}

void MainFrame::buildTray() {
    tray_ = new QSystemTrayIcon(this);
    // Has to name the icon set on the next line, because setTrayIcon() skips a name equal to this
    // one. The icon stays hidden until moveToTray() shows it.
    currentIcon_ = "tray_ico";
    tray_->setIcon(QIcon(trayIconPath("tray_ico")));
    tray_->setToolTip(windowTitle().left(kTrayTipLength));
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName("TrayMenu");
    auto add = [this](const char* caption, FrameCommand command) {
        QAction* a = trayMenu_->addAction(caption);
        connect(a, &QAction::triggered, this, [this, command] { trayCommand(command); });
        return a;
    };
    // refreshTrayMenu() finds items by position, separators included: these four are 0 to 3,
    // Restore is 5 and About is 7. Adding or moving an item means adjusting the indexes there.
    add("Add &Message", FrameCommand::AddMessage);
    add("Add &Program", FrameCommand::AddProgram);
    add("&View To Do", FrameCommand::ToDoList);
    add("&Options", FrameCommand::Setup);
    trayMenu_->addSeparator();
    connect(trayMenu_->addAction("&Restore"), &QAction::triggered, this,
            &MainFrame::restoreFromTray);
    trayMenu_->addSeparator();
    add("&About", FrameCommand::About);
    trayStop_ = trayMenu_->addAction("&Stop Running Script");
    connect(trayStop_, &QAction::triggered, this, [this] {
        if (stopScripts_) stopScripts_();
    });
    connect(trayMenu_->addAction("E&xit Quillvane"), &QAction::triggered, this, [this] {
        tray_->hide();
        close();
    });
    // A script may start or end between two timer ticks, so the menu is also refreshed just before
    // it opens.
    connect(trayMenu_, &QMenu::aboutToShow, this, &MainFrame::refreshTrayMenu);
    tray_->setContextMenu(trayMenu_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // A double click may report a single click first; the second call then returns at once
        // because the frame has left the tray.
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick) restoreFromTray();
    });
    refreshTrayMenu();
}

void MainFrame::trayCommand(FrameCommand command) {
    // About leaves the frame in the tray; the others bring it back first.
    if (command != FrameCommand::About) restoreFromTray();
    runBuiltIn(command);
}

void MainFrame::refreshTrayMenu() {
    // buildMenus() already gets here through setCommandHandler(), before buildTray() has created
    // the menu.
    if (!trayMenu_) return;
    const bool running = scriptRunning();
    // This runs on every tick, so here and below a property is set only when it differs, which
    // spares the menu needless change signals.
    if (trayStop_->isVisible() != running) trayStop_->setVisible(running);
    // Items mirror their menu command: one that cannot run yet is shown disabled.
    static constexpr FrameCommand kMirrored[] = {FrameCommand::AddMessage, FrameCommand::AddProgram,
                                                 FrameCommand::ToDoList, FrameCommand::Setup};
    const QList<QAction*> items = trayMenu_->actions();
    for (std::size_t i = 0; i < std::size(kMirrored); ++i) {
        const bool enabled = action(kMirrored[i])->isEnabled();
        if (items[static_cast<qsizetype>(i)]->isEnabled() != enabled) {
            items[static_cast<qsizetype>(i)]->setEnabled(enabled);
        }
    }
    QAction* about = items[7];
    if (about->isEnabled() != action(FrameCommand::About)->isEnabled()) {
        about->setEnabled(action(FrameCommand::About)->isEnabled());
    }
}

QAction* MainFrame::trayAction(int index) const {
    const QList<QAction*> items = trayMenu_->actions();
    // The index counts separators as well, so 4 returns the first separator; an index outside the
    // menu gives a null pointer.
    return index >= 0 && index < items.size() ? items[index] : nullptr;
}

void MainFrame::setTrayTip(std::string_view tip) {
    if (settings_.NoTray) return;
    const QString text = qs(tip).left(kTrayTipLength);
    if (tray_->toolTip() != text) tray_->setToolTip(text);
}

void MainFrame::setTrayIcon(std::string_view iconName) {
    const QString name = qs(iconName);
    // With NoTray set the stored name is left alone too, so it keeps naming the icon really in
    // place. Names are compared as given: a short name and its long form count as a change.
    if (name == currentIcon_ || settings_.NoTray) return;
    currentIcon_ = name;
    tray_->setIcon(QIcon(trayIconPath(iconName)));
}

}  // namespace qv
