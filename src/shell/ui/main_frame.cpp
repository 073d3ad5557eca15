// The main frame's state: commands, timer, status zones and the move into the tray.
#include "shell/ui/main_frame.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "core/pictures.h"
#include "platform/clock.h"
#include "platform/qt/document_mnemonics.h"
#include "platform/qt/window_placement_qt.h"

static void initShellResources() {
    Q_INIT_RESOURCE(shell_icons);
}

namespace qv {

namespace {
constexpr const char kWeekdayNames[] =
    "Sunday   Monday   Tuesday  WednesdayThursday Friday   Saturday ";
constexpr int kWeekdayWidth = 9;
}  // namespace

std::string statusDateText(std::int32_t today) {
    const int weekday = ((today % 7) + 7) % 7;
    std::string name(kWeekdayNames + weekday * kWeekdayWidth, kWeekdayWidth);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name + ", " + formatDatePicture(today, "D3");
}

MainFrame::MainFrame(const Settings& settings, const Clock& clock, QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      clock_(clock),
      childArea_(new QMdiArea(this)),
      timer_(new QTimer(this)) {
    initShellResources();
    setObjectName("Main");
    setWindowTitle(QString::fromUtf8(kProductTitle));
    setWindowIcon(QIcon(":/shell/icons/tray_ico.svg"));
    setCentralWidget(childArea_);
    resize(800, 600);
    buildMenus();
    new DocumentMnemonics(childArea_, menuBar(), this);
    buildToolBar();
    buildStatusBar();
    buildTray();
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &MainFrame::tick);
    updateClockZones();
}

MainFrame::~MainFrame() = default;

QAction* MainFrame::action(FrameCommand command) const {
    return actions_[static_cast<std::size_t>(command)];
}

void MainFrame::setCommandHandler(FrameCommand command, std::function<void()> handler) {
    const auto i = static_cast<std::size_t>(command);
    handlers_[i] = std::move(handler);
    actions_[i]->setEnabled(static_cast<bool>(handlers_[i]));
    refreshTrayMenu();
}

void MainFrame::runBuiltIn(FrameCommand command) {
    const auto i = static_cast<std::size_t>(command);
    if (handlers_[i]) handlers_[i]();
}

void MainFrame::setScriptControl(std::function<bool()> running, std::function<void()> stopAll) {
    scriptRunning_ = std::move(running);
    stopScripts_ = std::move(stopAll);
    refreshTrayMenu();
}

bool MainFrame::scriptRunning() const {
    return scriptRunning_ && scriptRunning_();
}

void MainFrame::setTickHandler(std::function<void()> tick) {
    tick_ = std::move(tick);
}

void MainFrame::setTimerInterval(int hundredths) {
    // Setting the interval restarts a running timer: only a change is passed on.
    const int interval = std::max(hundredths, 0) * 10;
    if (timer_->interval() != interval) timer_->setInterval(interval);
}

int MainFrame::timerInterval() const {
    return timer_->interval() / 10;
}

void MainFrame::startTimer() {
    const int interval = timerInterval();
    if (interval < 1 || interval > 100) setTimerInterval(100);
    timer_->start();
}

void MainFrame::tick() {
    // A box opened by the monitor runs a nested event loop in which this timer still fires:
    // the monitor waits for the box instead of running again underneath it.
    if (inTick_) return;
    inTick_ = true;
    if (tick_) tick_();
    inTick_ = false;
    updateClockZones();
    if (!settings_.NoTray && tray_) {
        const QString tip = windowTitle().left(kTrayTipLength);
        if (tray_->toolTip() != tip) tray_->setToolTip(tip);
    }
    refreshTrayMenu();
}

// The monitor sets the same texts on every tick: only a change reaches the label, so an idle
// frame does no layout or painting.
static void setLabelText(QLabel* label, std::string_view text) {
    const QString value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (label->text() != value) label->setText(value);
}

void MainFrame::setStatusText(std::string_view text) {
    setLabelText(zones_[0], text);
}

void MainFrame::setScriptIndicator(std::string_view text) {
    setLabelText(indicator_, text);
}

QString MainFrame::scriptIndicatorText() const {
    return indicator_->text();
}

void MainFrame::updateClockZones() {
    // The zones show minutes: nothing to format again within the same minute.
    const Moment now = clock_.moment();
    const Moment minute{now.date, now.time - (now.time - 1) % kHundredthsPerMinute};
    if (minute == shownZones_) return;
    shownZones_ = minute;
    setLabelText(zones_[1], statusDateText(now.date));
    setLabelText(zones_[2], formatTimePicture(now.time, "T3"));
}

QString MainFrame::zoneText(int zone) const {
    if (zone == 1) return statusBar()->currentMessage();
    if (zone >= 2 && zone <= 4) return zones_[static_cast<std::size_t>(zone - 2)]->text();
    return {};
}

void MainFrame::setStatusFlash(std::string text) {
    std::lock_guard lock(flashMutex_);
    statusFlash_ = std::move(text);
}

std::string MainFrame::takeStatusFlash() {
    std::lock_guard lock(flashMutex_);
    return std::exchange(statusFlash_, {});
}

void MainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || inTray_ || closing_) return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Only the step into the minimised state counts: the window manager repeats states.
    if (isMinimized() && !(change->oldState() & Qt::WindowMinimized)) {
        // Hiding from inside the state change confuses some window managers: do it next.
        QTimer::singleShot(0, this, &MainFrame::moveToTray);
    }
}

void MainFrame::moveToTray() {
    if (!isMinimized() || !isVisible() || inTray_ || settings_.NoTray) return;
    tray_->setToolTip(windowTitle().left(kTrayTipLength));
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;  // stays in the task bar
    tray_->show();
    inTray_ = true;
    // The window leaves the iconified state before it is withdrawn: a window withdrawn while
    // iconified is iconified again by the window manager when it is shown.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
}

void MainFrame::restoreFromTray() {
    if (!inTray_) return;
    tray_->hide();
    inTray_ = false;
    showNormal();
    raise();
    activateWindow();
}

void MainFrame::restoreFromMinimized() {
    if (inTray_) {
        restoreFromTray();
        return;
    }
    if (!isMinimized()) return;
    showNormal();
    raise();
    activateWindow();
}

void MainFrame::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    timer_->stop();
    tray_->hide();
    emit releasingTables();
    if (!inTray_) savePlacement(this, "Main");  // a frame in the tray counts as minimised
    event->accept();
    emit closed();
}

void MainFrame::arrangeIcons() {
    // Minimised child windows are lined up along the bottom of the child area.
    int x = 0;
    const int bottom = childArea_->viewport()->height();
    for (QMdiSubWindow* sub : childArea_->subWindowList()) {
        if (!sub->isMinimized()) continue;
        sub->move(x, bottom - sub->height());
        x += sub->width();
    }
}

}  // namespace qv
