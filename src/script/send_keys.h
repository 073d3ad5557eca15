// "Send Keystrokes": typing a keystroke text with bracketed key names into the focused window,
// in paced pieces, with the tray icon showing progress.
#pragma once

#include <string>
#include <string_view>

#include "core/date_time.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "script/value_list.h"

namespace qv {

// The tray icon while keys are sent; the shell implements it on its tray.
class SendKeysFeedback {
  public:
    virtual ~SendKeysFeedback() = default;
    virtual bool trayIconShown() const = 0;
    virtual std::string trayImage() const = 0;  // a name such as "tray_ico"
    virtual void setTrayImage(const std::string& image) = 0;
    virtual void setTrayTip(const std::string& tip) = 0;
};

// Waits between pieces until the clock reaches a time of today.
class KeyPacer {
  public:
    virtual ~KeyPacer() = default;
    virtual void waitUntil(Time target) = 0;
};

// Waits on the clock while running the Qt event loop, so windows stay responsive.
class EventLoopPacer final : public KeyPacer {
  public:
    explicit EventLoopPacer(const Clock& clock) : clock_(clock) {}
    void waitUntil(Time target) override;

  private:
    const Clock& clock_;
};

struct SendKeysContext {
    Desktop& desktop;
    const Clock& clock;
    const ValueList& values;
    KeyPacer& pacer;
    SendKeysFeedback* tray = nullptr;  // none: no tray feedback
    int scriptingDelay = 50;           // hundredths of a second before every piece
    int burstSize = 7;                 // plain characters per piece before a "["
};

inline constexpr const char* kSendKeysTrayImages[] = {"tray_ico", "traybr_ico", "trayc_ico",
                                                      "traydr_ico"};

// Sends the whole keystroke text; returns when every piece has gone.
void SendKeys(const SendKeysContext& context, std::string_view text);

// Presses the key named between a pair of brackets, or types the value of that name, or the
// name itself; "PAUSE" does nothing.
void PressKeyName(const SendKeysContext& context, std::string_view name);

}  // namespace qv
