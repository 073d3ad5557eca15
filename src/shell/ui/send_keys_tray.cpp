// Forwards the keystroke sender's tray feedback to the frame.
#include "shell/ui/send_keys_tray.h"

#include "shell/ui/main_frame.h"

namespace qv {

bool SendKeysTray::trayIconShown() const {
    return frame_.isInTray();
}

std::string SendKeysTray::trayImage() const {
    return frame_.currentTrayIcon().toStdString();
}

void SendKeysTray::setTrayImage(const std::string& image) {
    frame_.setTrayIcon(image);
}

void SendKeysTray::setTrayTip(const std::string& tip) {
    frame_.setTrayTip(tip);
}

}  // namespace qv
