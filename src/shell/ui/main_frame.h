// The main frame: a multiple-document window with the menu bar, toolbar, four-zone status
// bar and tray icon; its timer drives the task monitor.
#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/settings.h"
#include "shell/ui/frame_commands.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace qv {

class BannerLabel;
class Clock;

inline constexpr const char* kProductTitle = "Quillvane 98 " QV_VERSION;
inline constexpr std::string_view kProductName = "Quillvane 98";
// The tray tip holds at most this many characters.
inline constexpr int kTrayTipLength = 63;

// Status zone 3: weekday name, ", " and the date in picture D3.
std::string statusDateText(std::int32_t today);

class MainFrame : public QMainWindow {
    Q_OBJECT
  public:
    // `settings` are the live settings (NoTray is read when minimising).
    MainFrame(const Settings& settings, const Clock& clock, QWidget* parent = nullptr);
    ~MainFrame() override;

    QMdiArea* childArea() const { return childArea_; }
    QAction* action(FrameCommand command) const;
    // Gives a menu command its work and enables it; commands without one stay disabled.
    void setCommandHandler(FrameCommand command, std::function<void()> handler);

    // Script state: whether a script runs (the tray menu and the banner ask), and how to stop
    // every script.
    void setScriptControl(std::function<bool()> running, std::function<void()> stopAll);
    bool scriptRunning() const;

    // The timer: `tick` runs on every timeout, never re-entered while a box it opened is up.
    void setTickHandler(std::function<void()> tick);
    // In hundredths of a second; values outside 1..100 at start-up become 100.
    void setTimerInterval(int hundredths);
    int timerInterval() const;
    void startTimer();
    // One timer tick, as the timer would run it (tests call this directly).
    void tick();
    bool inTick() const { return inTick_; }

    void setStatusText(std::string_view text);  // zone 2
    void setScriptIndicator(std::string_view text);
    void updateClockZones();           // zones 3 and 4
    QString zoneText(int zone) const;  // 1..4
    QString scriptIndicatorText() const;

    // One-shot text for zone 2, set from any thread.
    void setStatusFlash(std::string text);
    std::string takeStatusFlash();

    // Tray.
    bool isInTray() const { return inTray_; }
    void restoreFromTray();
    void restoreFromMinimized();
    void setTrayTip(std::string_view tip);
    void setTrayIcon(std::string_view iconName);
    QString currentTrayIcon() const { return currentIcon_; }
    QSystemTrayIcon* trayIcon() const { return tray_; }
    QMenu* trayMenu() const { return trayMenu_; }
    // Brings the tray menu's items up to date (the stop item only while a script runs).
    void refreshTrayMenu();
    QAction* trayAction(int index) const;

  signals:
    // Emitted while the frame closes, in this order: before the placement is saved, and
    // after the window has closed.
    void releasingTables();
    void closed();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void buildTray();
    void moveToTray();
    void runBuiltIn(FrameCommand command);
    void trayCommand(FrameCommand command);
    void arrangeIcons();

    const Settings& settings_;
    const Clock& clock_;
    QMdiArea* childArea_;
    std::array<QAction*, kFrameCommandCount> actions_{};
    std::array<std::function<void()>, kFrameCommandCount> handlers_{};
    std::function<bool()> scriptRunning_;
    std::function<void()> stopScripts_;
    std::function<void()> tick_;
    QTimer* timer_;
    bool inTick_ = false;
    Moment shownZones_;               // the minute the date and time zones show
    std::array<QLabel*, 3> zones_{};  // zones 2, 3, 4
    QLabel* indicator_ = nullptr;
    BannerLabel* banner_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QAction* trayStop_ = nullptr;
    QString currentIcon_;
    bool inTray_ = false;
    bool closing_ = false;
    mutable std::mutex flashMutex_;
    std::string statusFlash_;
};

}  // namespace qv
