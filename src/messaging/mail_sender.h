// Sending a stored message: SendMailMessage for e-mail, mass mailing and news, and the body
// translation TranslateBody.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/event_log_sink.h"
#include "core/settings.h"
#include "messaging/mail_request.h"
#include "platform/clock.h"
#include "platform/prompter.h"
#include "script/value_list.h"
#include "store/records.h"
#include "store/store.h"

namespace qv {

// The mailer's name sent with every message.
inline constexpr std::string_view kMailProgramName = "Quillvane 98";
inline constexpr std::string_view kSendingEmailText = "Sending Email...";
inline constexpr std::string_view kEmailNotSetupText =
    "Email not setup.  Select File->Setup, Email tab, and fill in the required information.";
inline constexpr std::string_view kNewsNotSetupText =
    "Email (News) not setup. Select File->Setup, Email tab, and fill in the required "
    "information.";
inline constexpr std::size_t kMaxBodyLength = 10000;

// Shows, while a send waits for its server, that it is waiting, with a Cancel that sets the
// flag it was given; destroying it takes the display down.
class MailWaitDisplay {
  public:
    virtual ~MailWaitDisplay() = default;
};
using MailWaitShower = std::function<std::unique_ptr<MailWaitDisplay>(const std::string& text,
                                                                      std::atomic<bool>& cancel)>;

struct MailSenderParts {
    Store& store;  // the store of the calling thread
    const Settings& settings;
    const ValueList& values;
    const Clock& clock;
    Prompter& prompter;
    EventLogSink& log;
    // Sets the one-shot status text (blank clears it); may be empty.
    std::function<void(const std::string& text)> statusFlash;
    // The password of a login, from the secret store or asked for; nullopt when the user
    // cancelled. May be empty when no login is set up.
    std::function<std::optional<std::string>(MailKind kind, const std::string& host,
                                             const std::string& user)>
        password;
    // Performs the exchange (blocking). Empty: transmitMail on a worker thread while this
    // thread keeps handling its events.
    std::function<std::uint32_t(const MailRequest&, const MailConnection&)> transmit;
    int timeoutSeconds = 30;
    std::string transcriptFolder;  // where "inmail.log" and "inserver.log" go
    std::string caFile;            // extra trusted certificates; blank: the system's
    // The wait for the server, with its Cancel; empty: nothing is shown.
    MailWaitShower showWait;
    // Set to give the send up (the window it was sent from closes); may be null. Shared so
    // that it outlives whoever sets it.
    std::shared_ptr<std::atomic<bool>> cancel;
    // Keeps `fingerprint` as the certificate allowed for the host (the user accepted a changed
    // certificate); empty: a changed certificate is refused without asking.
    std::function<void(MailKind kind, const std::string& host, const std::string& fingerprint)>
        keepCertificate;
};

// The certificate allowed for the kind's host: nullopt when none is allowed; a blank
// fingerprint when the host was allowed before fingerprints were kept.
std::optional<std::string> allowedCertificate(const Settings& settings, MailKind kind);

// Sends message `emailId` (loaded from the Messages table) or, with useFormValues and not
// fromScript, `formValues` as they stand. Returns 0 when sent, else nonzero, and then puts
// the reason in words into `why` when given. A send from a script or of a stored message sets
// its LastDateSent to today.
int SendMailMessage(MailSenderParts& parts, std::int32_t emailId, bool useFormValues,
                    bool fromScript, const MessagesRecord* formValues = nullptr,
                    std::string* why = nullptr);

// The script runner's "Send Email": sends the stored message as from a script; nothing when
// it was sent, else why not. `parts` must outlive it.
std::function<std::optional<std::string>(std::int32_t emailId)> scriptMailSender(
    MailSenderParts& parts);

// Records in `settings` that `fingerprint` is the one certificate allowed for the kind's host.
void allowCertificate(Settings& settings, MailKind kind, const std::string& fingerprint);

inline constexpr std::string_view kCertificateChangedCaption = "Server Certificate Changed";

// The body with every "[name]" that has a value replaced by the value; at most 10000
// characters. Shows its progress ("NN%") through `flash` when given, and clears it.
std::string TranslateBody(const ValueList& values, std::string_view text,
                          const std::function<void(const std::string&)>& flash = {});

// The request for each mail type, built from the message and the settings (no login yet).
// `flash` shows the body translation's progress.
using StatusFlash = std::function<void(const std::string&)>;
MailRequest singleEmailRequest(const MessagesRecord& message, const Settings& settings,
                               const ValueList& values, const StatusFlash& flash = {});
MailRequest newsRequest(const MessagesRecord& message, const Settings& settings,
                        const ValueList& values, const StatusFlash& flash = {});
// `contacts` are (name, address) of the category's contacts in key order.
MailRequest massMailingRequest(const MessagesRecord& message, const Settings& settings,
                               const ValueList& values,
                               const std::vector<MailAddressEntry>& contacts,
                               const StatusFlash& flash = {});

// The connection options for a kind from the settings.
MailConnection mailConnection(const Settings& settings, MailKind kind);

// Connects to the kind's server as the settings say only to see its certificate (nothing is
// sent before TLS but what the protocol needs to start it): its SHA-256 fingerprint, or
// nullopt and why not (no TLS chosen, the server cannot be reached).
std::optional<std::string> serverCertificate(const Settings& settings, MailKind kind,
                                             std::string& why, int timeoutSeconds = 15);

// Runs blocking work on a worker thread; on the application's main thread its event loop
// keeps running meanwhile. Elsewhere the work runs right here. When the program quits
// before the work ends, `cancel` (may be null) is set and the work is waited for.
std::uint32_t runOffThread(const std::function<std::uint32_t()>& work,
                           std::atomic<bool>* cancel = nullptr);

}  // namespace qv
