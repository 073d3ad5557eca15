// Forwards the monitor's calls to the main frame.
#include "shell/ui/frame_monitor_adapter.h"

#include "shell/ui/main_frame.h"

namespace qv {

// Passes each call of the monitor's frame interface on to the MainFrame it holds by reference, so
// that frame must outlive the adapter. The frame keeps the state, such as tray, timer and status
// texts; the adapter owns only the optional refresh callback.
FrameMonitorAdapter::FrameMonitorAdapter(MainFrame& frame, std::function<void()> refreshLists)
    : frame_(frame), refreshLists_(std::move(refreshLists)) {}

std::string FrameMonitorAdapter::productTitle() const {
    return kProductTitle;
}

void FrameMonitorAdapter::setTitle(std::string_view title) {
    const QString caption = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
    if (frame_.windowTitle() != caption) frame_.setWindowTitle(caption);
}

void FrameMonitorAdapter::setStatusText(std::string_view text) {
    frame_.setStatusText(text);
}

// The frame empties its flash text as it hands it over, so a second call returns an empty string
// until a new flash is set.
std::string FrameMonitorAdapter::takeStatusFlash() {
    return frame_.takeStatusFlash();
}

void FrameMonitorAdapter::setScriptIndicator(std::string_view text) {
    frame_.setScriptIndicator(text);
}

void FrameMonitorAdapter::setTimerInterval(int hundredths) {
    frame_.setTimerInterval(hundredths);
}

bool FrameMonitorAdapter::isMinimized() const {
    // In the tray the window is hidden rather than iconified; for the monitor it is minimised.
    return frame_.isMinimized() || frame_.isInTray();
}

void FrameMonitorAdapter::restoreFromMinimized() {
    frame_.restoreFromMinimized();
}

bool FrameMonitorAdapter::isInTray() const {
    return frame_.isInTray();
}

void FrameMonitorAdapter::restoreFromTray() {
    frame_.restoreFromTray();
}

void FrameMonitorAdapter::setTrayTip(std::string_view tip) {
    frame_.setTrayTip(tip);
}

void FrameMonitorAdapter::setTrayIcon(std::string_view iconName) {
    frame_.setTrayIcon(iconName);
}

// Calling an empty std::function throws std::bad_function_call, so a refresh before
// setRefreshLists() has supplied a callback has to be skipped here.
void FrameMonitorAdapter::refreshScheduleLists() {
    if (refreshLists_) refreshLists_();
}

}  // namespace qv
