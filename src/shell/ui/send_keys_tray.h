// The tray icon's progress while "Send Keystrokes" types: the keystroke sender shows its
// animation frames and tip on the frame's tray icon.
#pragma once

#include "script/send_keys.h"

namespace qv {

class MainFrame;

class SendKeysTray final : public SendKeysFeedback {
  public:
    explicit SendKeysTray(MainFrame& frame) : frame_(frame) {}
    bool trayIconShown() const override;
    std::string trayImage() const override;
    void setTrayImage(const std::string& image) override;
    void setTrayTip(const std::string& tip) override;

  private:
    MainFrame& frame_;
};

}  // namespace qv
