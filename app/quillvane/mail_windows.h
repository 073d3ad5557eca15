// Mail in the running program: the sender the script runner and the message windows use
// (with the secret store and the password entry), and the message list on the menu.
#pragma once

#include <QObject>
#include <memory>

#include "core/event_log_sink.h"
#include "core/settings.h"
#include "messaging/mail_sender.h"
#include "messaging/ui/email_messages.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "platform/secret_store.h"
#include "store/store.h"

namespace qv {

class MainFrame;
class MonitorWiring;

class MailWindows : public QObject {
    Q_OBJECT
  public:
    // `monitor` may be null (no desktop): scripts then send nothing.
    MailWindows(Store& store, Settings& settings, const Clock& clock, Prompter& prompter,
                EventLogSink& log, MainFrame& frame, MonitorWiring* monitor);
    ~MailWindows() override;

    SecretStore* secrets() const { return secrets_.get(); }
    MailSenderParts& sender() { return *parts_; }
    MessageWindowsParts& windows() { return *windows_; }

  private:
    std::unique_ptr<SecretStore> secrets_;
    std::unique_ptr<ValueList> ownValues_;
    std::unique_ptr<MailSenderParts> parts_;
    std::unique_ptr<MessageWindowsParts> windows_;
};

// Creates the mail wiring as a child of the frame and connects it to the frame's commands
// (&Browse > &Email Messages).
MailWindows* wireMailWindows(Store& store, Settings& settings, const Clock& clock,
                             Prompter& prompter, EventLogSink& log, MainFrame& frame,
                             MonitorWiring* monitor);

}  // namespace qv
