// The window a send shows while it waits for its server: "Sending Email..." with a busy bar and
// Cancel, which gives the send up. It appears only when the wait lasts (a quick send shows
// nothing) and is window-modal to its parent, so the window the send came from cannot be
// closed under it.
#pragma once

#include <QPointer>
#include <atomic>
#include <memory>

#include "messaging/mail_sender.h"

class QDialog;
class QWidget;

namespace qv {

inline constexpr int kMailWaitDelayMs = 400;
inline constexpr const char* kMailWaitObjectName = "MailWait";

// The MailSenderParts::showWait of windows over `parent` (may be null: a top-level window).
MailWaitShower mailWaitWindows(QWidget* parent);

}  // namespace qv
