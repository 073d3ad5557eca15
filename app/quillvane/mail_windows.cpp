// Mail wiring of the running program.
#include "mail_windows.h"

#include "messaging/mail_login.h"
#include "messaging/ui/mail_password_dialog.h"
#include "messaging/ui/mail_wait_window.h"
#include "monitor_wiring.h"
#include "platform/keychain/keychain_secret_store.h"
#include "script/script_runner.h"
#include "shell/ui/main_frame.h"
#include "store/configuration.h"

namespace qv {

MailWindows::MailWindows(Store& store, Settings& settings, const Clock& clock, Prompter& prompter,
                         EventLogSink& log, MainFrame& frame, MonitorWiring* monitor)
    : QObject(&frame), secrets_(std::make_unique<KeychainSecretStore>("Quillvane")) {
    // Values set by scripts are the runner's; without a runner the reserved names still work.
    ValueList* values = monitor ? &monitor->values() : nullptr;
    if (!values) {
        ownValues_ = std::make_unique<ValueList>(clock, settings.DateFormat);
        values = ownValues_.get();
    }
    parts_ = std::make_unique<MailSenderParts>(
        MailSenderParts{store, settings, *values, clock, prompter, log});
    parts_->statusFlash = [&frame](const std::string& text) { frame.setStatusFlash(text); };
    parts_->password = mailPasswordSource(secrets_.get(), [&frame](const std::string& prompt) {
        return askMailPassword(&frame, prompt);
    });
    parts_->showWait = mailWaitWindows(&frame);
    parts_->keepCertificate = [&store, &prompter, &settings](MailKind kind, const std::string&,
                                                             const std::string& fingerprint) {
        allowCertificate(settings, kind, fingerprint);
        const bool news = kind == MailKind::News;
        writeSetting(store, prompter, news ? "NewsAllowCertificate" : "SmtpAllowCertificate",
                     news ? settings.NewsAllowCertificate : settings.SmtpAllowCertificate);
        writeSetting(store, prompter, news ? "NewsCertificateSha256" : "SmtpCertificateSha256",
                     fingerprint);
    };
    if (monitor) monitor->runner().setMessageSender(scriptMailSender(*parts_));
    windows_ = std::make_unique<MessageWindowsParts>(MessageWindowsParts{
        store, prompter, settings, clock, parts_.get(), monitor ? &monitor->queue() : nullptr});
    windows_->statusFlash = parts_->statusFlash;
    windows_->remember = [&store, &prompter, &settings](std::string_view key,
                                                        const std::string& value) {
        writeSetting(store, prompter, key, value);
        if (key == "LastEmail") settings.LastEmail = value;
        if (key == "LastNewsgroup") settings.LastNewsgroup = value;
        if (key == "LastMassMailing") settings.LastMassMailing = value;
    };
    windows_->area = frame.childArea();
    frame.setCommandHandler(FrameCommand::EmailMessages, [this] { BrowseMessages(*windows_); });
}

MailWindows::~MailWindows() = default;

MailWindows* wireMailWindows(Store& store, Settings& settings, const Clock& clock,
                             Prompter& prompter, EventLogSink& log, MainFrame& frame,
                             MonitorWiring* monitor) {
    return new MailWindows(store, settings, clock, prompter, log, frame, monitor);
}

}  // namespace qv
