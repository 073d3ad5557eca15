// SendMailMessage and the request of each mail type.
#include "messaging/mail_sender.h"

#include <algorithm>
#include <cctype>

#include "core/fixed_text.h"
#include "messaging/mail_protocols.h"
#include "messaging/mail_result.h"
#include "messaging/mail_vocabulary.h"
#include "store/table.h"
#include "store/warnings.h"

namespace qv {

namespace {

// Builds a mail or news request from a message record and the settings, runs the exchange and
// reports how it went. SendMailMessage hands over to sendOne, which fetches the record, checks the
// setup and picks a request builder by mail type. The request then goes to transmit, which adds
// the login and cancel flag and may try again after a changed certificate. The reason for a
// failure travels back through `why`. After a successful send of a stored message, its record is
// read again and dated.
constexpr std::string_view kSingleTranscript = "inmail.log";
constexpr std::string_view kNewsTranscript = "inserver.log";

std::string rtrim(std::string_view text) {
    return std::string(withoutTrailingBlanks(text));
}

std::string trim(std::string_view text) {
    std::string out = rtrim(text);
    const std::size_t first = out.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : out.substr(first);
}

bool isBlank(std::string_view text) {
    return trim(text).empty();
}

std::string upper(std::string text) {
    // The cast matters: toupper is undefined for the negative values a plain char may hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string translatedSubject(const MessagesRecord& m, const ValueList& values) {
    return rtrim(values.TranslateValues(rtrim(m.Subject)));
}

void addBodyAndAttachment(MailRequest& r, const MessagesRecord& m, const ValueList& values,
                          const StatusFlash& flash) {
    std::string body = rtrim(TranslateBody(values, m.Message, flash));
    // An empty result leaves the body unset, which the request takes as having no body.
    if (!body.empty()) r.body = std::move(body);
    if (!isBlank(m.Attachment)) r.attachments.push_back({rtrim(m.Attachment), 8});
}

// The contacts of the category; nullopt when they cannot all be read (the error is the
// store's last one).
std::optional<std::vector<MailAddressEntry>> categoryContacts(Store& store,
                                                              const std::string& group) {
    std::vector<MailAddressEntry> out;
    // A blank category is an empty list, not a failure; callers treat nullopt as a store error.
    if (isBlank(group)) return out;
    Table<ContactRecord> contacts(store);
    StoreCode read = contacts.open();
    if (read != StoreCode::Ok) return std::nullopt;
    const std::string wanted = lower(rtrim(group));
    read = contacts.set(ContactKey::KeyCategory, {rtrim(group)});
    // `read` keeps the code that ended the loop, so the check after it can tell the end of the
    // table (NoRecord) from a read error. Leaving by break keeps it at Ok.
    while (read == StoreCode::Ok && (read = contacts.next()) == StoreCode::Ok) {
        const ContactRecord& c = contacts.record();
        // Relies on the category key keeping a category's contacts together: the first contact of
        // another category ends the list. Letter case is ignored.
        if (lower(rtrim(c.ContactCategory)) != wanted) break;
        // The outer trim removes the joining blank when one name is missing: a blank first name
        // and "Smith" give "Smith".
        out.push_back({trim(rtrim(c.FirstName) + " " + c.LastName), rtrim(c.Email)});
    }
    contacts.close();
    if (read != StoreCode::Ok && read != StoreCode::NoRecord) return std::nullopt;
    return out;
}

std::string cut(std::string text, std::size_t width) {
    if (text.size() > width) text.resize(width);
    return text;
}

}  // namespace

// Copies the text and replaces each [name] that has a non-blank value. A name without one stays as
// written, bracket included. Inserted values are not scanned again, because the index moves over
// the source only.
std::string TranslateBody(const ValueList& values, std::string_view text,
                          const std::function<void(const std::string&)>& flash) {
    const std::string_view source = withoutTrailingBlanks(text);
    std::string out;
    out.reserve(std::min(source.size(), kMaxBodyLength));
    int shownPercent = -1;
    std::size_t i = 0;
    while (i < source.size() && out.size() < kMaxBodyLength) {
        if (flash && !source.empty()) {
            // Progress follows the position in the source and is reported only when the whole
            // number changes: at byte 50 of 200 it is 25%.
            const int percent = static_cast<int>(i * 100 / source.size());
            if (percent != shownPercent) {
                shownPercent = percent;
                flash(std::to_string(percent) + "%");
            }
        }
        if (source[i] == '[') {
            // The search for "]" is limited to the longest name, so a stray "[" does not scan the
            // rest of the text.
            const std::string_view window = source.substr(i + 1, ValueList::kNameWidth);
            const std::size_t close = window.find(']');
            // Without a "]" the length is npos and the name is the whole window, so an
            // unterminated name is looked up too. For "[Name]" with a value, close is 4 and the
            // index moves on by 6.
            const std::string_view name = window.substr(0, close);
            const std::string value = rtrim(values.GetValue(name));
            if (!value.empty()) {
                out += value;
                // Past the name and its "]"; an unterminated name has no "]" to skip.
                i += 1 + name.size() + (close == std::string_view::npos ? 0 : 1);
                continue;
            }
        }
        out += source[i];
        ++i;
    }
    // The loop tests the length before it adds, so the last inserted value can run past the limit.
    if (out.size() > kMaxBodyLength) out.resize(kMaxBodyLength);
    if (flash) flash(std::string());
    return out;
}

// Nullopt means no certificate is allowed for the host now in the settings; an empty string means
// the host is allowed but no fingerprint is kept. The host is compared each time, so changing it
// in the settings ends the allowance.
std::optional<std::string> allowedCertificate(const Settings& s, MailKind kind) {
    const bool news = kind == MailKind::News;
    const std::string& allowedHost = news ? s.NewsAllowCertificate : s.SmtpAllowCertificate;
    const std::string& host = news ? s.NHost : s.Host;
    if (isBlank(allowedHost) || lower(trim(allowedHost)) != lower(trim(host))) return std::nullopt;
    return trim(news ? s.NewsCertificateSha256 : s.SmtpCertificateSha256);
}

void allowCertificate(Settings& s, MailKind kind, const std::string& fingerprint) {
    if (kind == MailKind::News) {
        // The host is stored with the fingerprint because allowedCertificate ignores a fingerprint
        // whose host differs from the current one.
        s.NewsAllowCertificate = trim(s.NHost);
        s.NewsCertificateSha256 = fingerprint;
    } else {
        s.SmtpAllowCertificate = trim(s.Host);
        s.SmtpCertificateSha256 = fingerprint;
    }
}

MailConnection mailConnection(const Settings& s, MailKind kind) {
    MailConnection c;
    if (kind == MailKind::News) {
        // A port of zero or less counts as not set and gives the default of the protocol.
        c.port = s.NewsPort > 0 ? s.NewsPort : 119;
        c.security = mailSecurityFromStored(s.NewsSecurity, MailSecurity::None);
        // News has no STARTTLS here: TLS means TLS from the start.
        if (c.security == MailSecurity::StartTls) c.security = MailSecurity::Tls;
    } else {
        c.port = s.SmtpPort > 0 ? s.SmtpPort : 587;
        c.security = mailSecurityFromStored(s.SmtpSecurity, MailSecurity::StartTls);
    }
    // With no allowance the pin stays blank, and the certificate must then verify in the usual
    // way.
    c.pinnedCertificate = allowedCertificate(s, kind).value_or(std::string());
    return c;
}

MailRequest singleEmailRequest(const MessagesRecord& m, const Settings& s, const ValueList& values,
                               const StatusFlash& flash) {
    MailRequest r;
    r.kind = MailKind::Email;
    r.transcriptLog = std::string(kSingleTranscript);
    r.host = rtrim(s.Host);
    if (!isBlank(s.SenderName)) r.senderName = rtrim(s.SenderName);
    if (!isBlank(s.Sender)) r.senderAddress = rtrim(s.Sender);
    if (!isBlank(s.Org)) r.organisation = rtrim(s.Org);
    r.programName = std::string(kMailProgramName);
    if (!isBlank(m.Subject)) r.subject = translatedSubject(m, values);
    const std::string to = rtrim(m.EmailTo);
    // "N/A" in any letter case means no primary recipient. The To list then stays empty, while CC
    // and BCC are still filled.
    if (!isBlank(to) && upper(trim(to)) != "N/A") {
        MailAddressEntry entry{rtrim(m.EmailToName), to};
        const std::string legacy = trim(s.SupportAddressLegacy);
        const std::string current = trim(s.SupportAddressCurrent);
        // Replaces the older support address by the current one, but only when both are set and
        // the field holds nothing else. The display name stays.
        if (!legacy.empty() && !current.empty() && lower(trim(to)) == lower(legacy)) {
            entry.address = current;
        }
        r.to.push_back(std::move(entry));
    }
    if (!isBlank(m.CC)) r.cc.push_back({rtrim(m.CC), rtrim(m.CC)});
    if (!isBlank(m.BCC)) r.bcc.push_back({std::string(), rtrim(m.BCC)});
    addBodyAndAttachment(r, m, values, flash);
    return r;
}

// Unlike a single mail, this request takes no CC or BCC from the message and names no transcript
// file, so no transcript is kept.
MailRequest massMailingRequest(const MessagesRecord& m, const Settings& s, const ValueList& values,
                               const std::vector<MailAddressEntry>& contacts,
                               const StatusFlash& flash) {
    MailRequest r;
    r.kind = MailKind::Email;
    r.host = rtrim(s.Host);
    r.senderName = rtrim(s.SenderName);
    r.senderAddress = rtrim(s.Sender);
    r.organisation = rtrim(s.Org);
    r.programName = std::string(kMailProgramName);
    if (!isBlank(m.Subject)) r.subject = translatedSubject(m, values);
    r.to = contacts;
    // Every contact is a blind recipient: the message names only the primary address.
    r.toIsBlind = true;
    const std::string primary = trim(m.EmailTo);
    // With a blank or "N/A" address shownTo stays empty; the contacts still receive the message.
    if (!primary.empty() && upper(primary) != "N/A") r.shownTo = primary;
    addBodyAndAttachment(r, m, values, flash);
    return r;
}

MailRequest newsRequest(const MessagesRecord& m, const Settings& s, const ValueList& values,
                        const StatusFlash& flash) {
    MailRequest r;
    r.kind = MailKind::News;
    r.transcriptLog = std::string(kNewsTranscript);
    r.host = rtrim(s.NHost);
    r.senderAddress = rtrim(s.NSender);
    r.senderName = rtrim(s.NSenderName);
    r.organisation = rtrim(s.NOrg);
    r.programName = std::string(kMailProgramName);
    r.subject = translatedSubject(m, values);
    const std::string group = rtrim(m.EmailTo);
    // Pushed even when the group is blank: sendOne reads the first To entry for its failure box,
    // and front() needs one to exist.
    r.to.push_back({isBlank(m.EmailToName) ? group : rtrim(m.EmailToName), group});
    addBodyAndAttachment(r, m, values, flash);
    return r;
}

namespace {

std::uint32_t exchange(MailSenderParts& parts, const MailRequest& request,
                       const MailConnection& connection, std::atomic<bool>* cancel) {
    // A transmit function supplied in parts replaces the real exchange and runs on the calling
    // thread.
    if (parts.transmit) return parts.transmit(request, connection);
    // The lambda holds references, so the request and the connection must outlive the exchange.
    return runOffThread([&request, &connection] { return transmitMail(request, connection); },
                        cancel);
}

// The host allowed a certificate and shows another: the user is asked, with both
// fingerprints, whether the new one is to be allowed instead.
bool acceptChangedCertificate(MailSenderParts& parts, const MailRequest& request,
                              const std::string& allowed, const std::string& shown) {
    // With no way to keep the answer, or no fingerprint to show, the certificate stays refused
    // without a question.
    if (!parts.keepCertificate || shown.empty()) return false;
    const int answer = parts.prompter.ask(
        {std::string(kCertificateChangedCaption),
         "The certificate of " + request.host + " is not the one allowed for it.\n\nAllowed:  " +
             (allowed.empty() ? std::string("(no fingerprint kept)") : allowed) +
             "\nNow:      " + shown + "\n\nAllow the new certificate for " + request.host + "?",
         BoxIcon::Question, kButtonYes | kButtonNo, kButtonNo});
    if (answer != kButtonYes) return false;
    // This keeps the choice for later sends; the retry of this send gets the fingerprint from
    // transmit.
    parts.keepCertificate(request.kind, request.host, shown);
    return true;
}

// Runs one request and returns its result code. The connection is built from the settings on each
// call, and on a failure `why` always leaves with a text: the exchange's own reason, or one made
// here.
std::uint32_t transmit(MailSenderParts& parts, MailRequest& request, const std::string& user,
                       std::string& why) {
    MailConnection connection = mailConnection(parts.settings, request.kind);
    connection.timeoutSeconds = parts.timeoutSeconds;
    connection.transcriptFolder = parts.transcriptFolder;
    connection.caFile = parts.caFile;
    // A blank user name means sending without a login, and no password is asked for.
    if (!isBlank(user)) {
        std::optional<std::string> password;
        if (parts.password) password = parts.password(request.kind, request.host, trim(user));
        // A missing password function and a cancelled question end alike, before any connection is
        // made and before the status text is set, so nothing has to be cleared.
        if (!password) {
            why = "No password was given for " + trim(user) + ".";
            return mail_result::kUserCancel;
        }
        request.loginName = trim(user);
        request.loginPassword = std::move(*password);
    }
    if (parts.statusFlash) parts.statusFlash(std::string(kSendingEmailText));
    // When the caller gives no flag, a local one is made. The exchange and the wait display can
    // then both use the pointer without a null test, and the shared pointer keeps the flag alive
    // until the end.
    const std::shared_ptr<std::atomic<bool>> cancel =
        parts.cancel ? parts.cancel : std::make_shared<std::atomic<bool>>(false);
    connection.cancel = cancel.get();
    std::uint32_t result = 0;
    {
        // Lives in its own block, so the display is gone before sendOne shows a failure box. The
        // question about a changed certificate is still asked while it exists.
        std::unique_ptr<MailWaitDisplay> wait;
        if (parts.showWait) wait = parts.showWait(std::string(kSendingEmailText), *cancel);
        const std::optional<std::string> allowed = allowedCertificate(parts.settings, request.kind);
        // Runs at most twice: the second attempt ends the loop whatever its result.
        for (int attempt = 0;; ++attempt) {
            MailOutcome outcome;
            // Each attempt gets a fresh outcome, so a reason or refusal from the first cannot pass
            // for one of the second. The pointer is valid only within this pass.
            connection.outcome = &outcome;
            result = exchange(parts, request, connection, cancel.get());
            why = outcome.reason;
            // Asked once per send, and only for the host whose certificate the user allowed.
            if (mailResultIsSent(result) || attempt > 0 || !allowed ||
                !outcome.certificateRefused || cancel->load() ||
                !acceptChangedCertificate(parts, request, connection.pinnedCertificate,
                                          outcome.certificate)) {
                break;
            }
            // The connection was filled before the question, so the accepted fingerprint must be
            // set here or the second attempt would be refused like the first.
            connection.pinnedCertificate = outcome.certificate;
        }
    }
    // A failure after the flag was set is reported as a cancel, whatever code the exchange gave. A
    // message that went out before the cancel took effect still counts as sent.
    if (cancel->load() && !mailResultIsSent(result)) {
        result = mail_result::kUserCancel;
        why = "Cancelled.";
    }
    // Code 6 without a reason of its own becomes "Failed to connect."
    if (why.empty() && !mailResultIsSent(result)) why = mailErrorText(result) + ".";
    // The caller goes on using the request for its failure box, so the password is overwritten
    // with zero bytes here, once no further attempt can need it.
    request.loginPassword.assign(request.loginPassword.size(), '\0');
    if (parts.statusFlash) parts.statusFlash(std::string());
    return result;
}

// Puts each part on a line of its own below the text before it: "a" and "b" give "\na\nb\n".
std::string lines(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) out += "\n" + p;
    return out + "\n";
}

// Returns 0 for a sent message, else a failure code; 1 also stands for a missing message and for
// incomplete settings. For a message in the store, the table object stays in scope during the send
// because the date is written through it afterwards.
int sendOne(MailSenderParts& parts, std::int32_t emailId, bool useFormValues, bool fromScript,
            const MessagesRecord* formValues, std::string& why) {
    // A script always sends the stored record, even if useFormValues is set.
    const bool stored = fromScript || !useFormValues;
    Table<MessagesRecord> messages(parts.store);
    MessagesRecord message;
    if (stored) {
        StoreCode read = messages.open();
        if (read == StoreCode::Ok)
            read = messages.get(MessagesKey::KeyEmailID, {std::int64_t{emailId}});
        if (read != StoreCode::Ok) {
            parts.log.LogEvent("Script", "Error sending message");
            // A message that is gone gives code 1, while a store that cannot be read gives
            // kStoreFailed, so the caller can tell the two apart.
            if (read != StoreCode::NotFound) {
                why =
                    "The message list cannot be read: " + parts.store.lastError().describe() + ".";
                return static_cast<int>(mail_result::kStoreFailed);
            }
            why = "Message " + std::to_string(emailId) + " is not in the message list.";
            return 1;
        }
        message = messages.record();
    } else if (formValues) {
        message = *formValues;
    } else {
        return 1;
    }
    const Settings& s = parts.settings;
    // The log names the mail by its stored type.
    const std::string type = rtrim(message.MailType);
    const MailType mailType = mailTypeOf(message);
    // Single and mass mail need the mail host and sender, news its own pair. Both checks come
    // before a request is built, so incomplete settings never lead to a password question.
    if (mailType != MailType::News && (isBlank(s.Host) || isBlank(s.Sender))) {
        parts.prompter.message("Error!", std::string(kEmailNotSetupText), BoxIcon::Exclamation);
        why = "Email is not set up.";
        return 1;
    }
    if (mailType == MailType::News && (isBlank(s.NHost) || isBlank(s.NSender))) {
        parts.prompter.message("Error!", std::string(kNewsNotSetupText), BoxIcon::Exclamation);
        why = "News is not set up.";
        return 1;
    }

    std::uint32_t code = 0;
    const std::string to = rtrim(message.EmailTo);
    if (mailType == MailType::News) {
        MailRequest request = newsRequest(message, s, parts.values, parts.statusFlash);
        code = transmit(parts, request, s.NewsUser, why);
        if (mailResultIsSent(code)) {
            parts.log.LogEvent(type, "Sent " + to);
        } else {
            // The log and the box get at most 32 characters: code 2 reads "Unable to open
            // temporary mailfil".
            const std::string error = cut(mailErrorText(code), 32);
            parts.log.LogEvent("News Error", error);
            parts.log.LogEvent("News Error", "Could not send " + to);
            parts.prompter.message("Error Sending News Article",
                                   "Error: " + error +
                                       lines({rtrim(s.NHost), rtrim(s.NSender),
                                              rtrim(s.NSenderName), std::string(kMailProgramName),
                                              request.subject, request.to.front().name, to}),
                                   BoxIcon::Exclamation);
        }
    } else if (mailType == MailType::MassMailing) {
        const std::optional<std::vector<MailAddressEntry>> contacts =
            categoryContacts(parts.store, message.EmailToGroup);
        // Built even when the contacts could not be read, because the failure box shows its
        // translated subject. In that case it has no recipients and is not transmitted.
        MailRequest request = massMailingRequest(
            message, s, parts.values, contacts ? *contacts : std::vector<MailAddressEntry>{},
            parts.statusFlash);
        if (contacts) {
            code = transmit(parts, request, s.SmtpUser, why);
        } else {
            code = mail_result::kStoreFailed;
            why = "The contacts of " + rtrim(message.EmailToGroup) +
                  " cannot be read: " + parts.store.lastError().describe() + ".";
        }
        if (mailResultIsSent(code)) {
            parts.log.LogEvent(type, "Sent " + to);
        } else {
            const std::string error = cut(mailErrorText(code), 32);
            parts.log.LogEvent("Mail Error", error);
            parts.log.LogEvent("Mail Error", "Could not send " + to);
            parts.prompter.message("Error Sending Mass Mailing",
                                   "Error: " + error +
                                       lines({rtrim(s.Host), rtrim(s.Sender), rtrim(s.SenderName),
                                              std::string(kMailProgramName), request.subject,
                                              rtrim(message.EmailToGroup)}),
                                   BoxIcon::Exclamation);
        }
    } else {
        MailRequest request = singleEmailRequest(message, s, parts.values, parts.statusFlash);
        code = transmit(parts, request, s.SmtpUser, why);
        if (mailResultIsSent(code)) {
            parts.log.LogEvent(type, "Sent " + to);
        } else {
            // A failed single mail is logged with its full text but shows no box here; the caller
            // learns the reason through `why`.
            parts.log.LogEvent("Mail Error", "Error:  " + mailErrorText(code));
            parts.log.LogEvent("Mail Error", "Could not send " + to);
        }
    }
    // Codes above 1000 count as sent too, so 1001 goes on to the dating below and returns 0.
    if (!mailResultIsSent(code)) return static_cast<int>(code);
    // A message sent from form values has no record read here, so no date is written for it.
    if (stored) {
        // Read again: the send may have taken a while, and the record is written as it is now.
        // A message deleted meanwhile has nothing to keep the date in. The mail went out
        // all the same: a date that cannot be kept is warned about, and the send is a success.
        StoreCode write = messages.get(MessagesKey::KeyEmailID, {std::int64_t{emailId}});
        if (write == StoreCode::Ok) {
            // Only the date changes on the freshly read record, so edits saved during the send are
            // kept.
            messages.record().LastDateSent = parts.clock.today();
            write = messages.put();
        }
        if (write != StoreCode::Ok && write != StoreCode::NotFound) {
            StoreWarnings warnings(parts.prompter);
            warnings.setError(parts.store.lastError());
            warnings.Warning(WarningKind::UpdateError, messagesTable().name);
        }
    }
    return 0;
}

}  // namespace

// The caller's `why` is written only on failure and may be null. The text can be empty, as when
// form values are wanted but none are passed.
int SendMailMessage(MailSenderParts& parts, std::int32_t emailId, bool useFormValues,
                    bool fromScript, const MessagesRecord* formValues, std::string* why) {
    std::string reason;
    const int result = sendOne(parts, emailId, useFormValues, fromScript, formValues, reason);
    if (result != 0 && why) *why = reason;
    return result;
}

// The returned function keeps a reference to `parts`, which must outlive it. It gives nullopt for
// a sent message and the reason otherwise, so a caller must test for a value and not for an empty
// text.
std::function<std::optional<std::string>(std::int32_t)> scriptMailSender(MailSenderParts& parts) {
    return [&parts](std::int32_t emailId) -> std::optional<std::string> {
        std::string why;
        if (SendMailMessage(parts, emailId, false, true, nullptr, &why) == 0) return std::nullopt;
        return why;
    };
}

}  // namespace qv
