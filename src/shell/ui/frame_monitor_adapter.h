// The main frame as the task monitor sees it (MonitorFrame): caption, status zone 2, the
// script indicator, the timer and the tray.
#pragma once

#include <functional>

#include "schedule/monitor_handoffs.h"

namespace qv {

class MainFrame;

class FrameMonitorAdapter final : public MonitorFrame {
  public:
    // `refreshLists` is called for refreshScheduleLists(); without one nothing is open that
    // could need refreshing.
    explicit FrameMonitorAdapter(MainFrame& frame, std::function<void()> refreshLists = {});

    std::string productTitle() const override;
    void setTitle(std::string_view title) override;
    void setStatusText(std::string_view text) override;
    std::string takeStatusFlash() override;
    void setScriptIndicator(std::string_view text) override;
    void setTimerInterval(int hundredths) override;
    bool isMinimized() const override;
    void restoreFromMinimized() override;
    bool isInTray() const override;
    void restoreFromTray() override;
    void setTrayTip(std::string_view tip) override;
    void setTrayIcon(std::string_view iconName) override;
    void refreshScheduleLists() override;
    // Sets what refreshScheduleLists() calls (the schedule lists open once the program wires
    // them, after the monitor).
    void setRefreshLists(std::function<void()> refreshLists) {
        refreshLists_ = std::move(refreshLists);
    }

  private:
    MainFrame& frame_;
    std::function<void()> refreshLists_;
};

}  // namespace qv
