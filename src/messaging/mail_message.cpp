// MIME text of mails and articles.
#include "messaging/mail_message.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <algorithm>
#include <cctype>
#include <set>

#include "messaging/mail_result.h"

namespace qv {

namespace {

// Builds the complete text of a mail or news article and the list of addresses it goes to.
// buildMessage writes the headers, picks a body encoding through bodyPart and adds attachments as
// base64 parts. Values from the request pass through headerSafe or splitAddresses before they
// reach a header line. envelopeRecipients works separately from the same request, and stampNow
// supplies the date and message ID that the caller passes in.
constexpr std::string_view kCrlf = "\r\n";

// Control characters other than tab, CR and LF fail the test, which sends such text to an encoded
// form. Empty text passes.
bool isPlainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x80 && (u >= 0x20 || c == '\t' || c == '\r' || c == '\n');
    });
}

std::string trimmed(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return std::string(text.substr(b, e - b));
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Line ends as CRLF, whatever the text used.
std::string withCrlf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 40);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += kCrlf;
            // Skips the LF of a CR LF pair, which would otherwise give a second line break.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += kCrlf;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Counts bytes since the last LF, including the CR, so 900 characters and a CR already count as
// long. This stays below the 998 characters that mail standards allow on a line.
bool hasLongLine(std::string_view text) {
    std::size_t run = 0;
    for (char c : text) {
        run = (c == '\n') ? 0 : run + 1;
        if (run > 900) return true;
    }
    return false;
}

// Writes the value unchanged, so callers must clean it first. It cannot strip line breaks itself,
// because encodeHeaderText folds long values with them.
void header(std::string& out, std::string_view name, std::string_view value) {
    out += name;
    out += ": ";
    out += value;
    out += kCrlf;
}

std::string mailboxList(const std::vector<MailAddressEntry>& entries) {
    std::string out;
    for (const MailAddressEntry& e : entries) {
        const std::vector<std::string> addresses = splitAddresses(e.address);
        // A name given for a field of several addresses (or repeating the address, as the
        // copy field does) names none of them.
        const std::string name = headerSafe(e.name);
        const bool useName =
            addresses.size() == 1 && !name.empty() && lower(name) != lower(headerSafe(e.address));
        for (const std::string& a : addresses) {
            if (!out.empty()) out += ", ";
            out += formatMailbox(useName ? name : std::string(), a);
        }
    }
    return out;
}

// The body part's headers and encoded text.
std::string bodyPart(std::string_view body, std::string& encodingOut) {
    const std::string text = withCrlf(body);
    std::size_t high = 0;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) ++high;
    }
    if (high == 0 && !hasLongLine(text) && isPlainAscii(text)) {
        encodingOut = "7bit";
        return text;
    }
    // Quoted-printable spends three bytes on each high byte, base64 four on every three bytes.
    // With 40 high bytes in 100, 120 > 100 picks base64: 136 characters against about 180. With
    // 33, 99 > 100 fails and the text stays mostly readable.
    if (high * 3 > text.size()) {
        encodingOut = "base64";
        return base64Lines(text);
    }
    encodingOut = "quoted-printable";
    return quotedPrintable(text);
}

// In quoted-printable and base64 text "=_" cannot occur, so those bodies never contain the
// boundary. A 7bit body relies on the 64 random bits.
std::string boundaryNow() {
    const quint64 r = QRandomGenerator::system()->generate64();
    return "=_qv_" + QByteArray::number(r, 36).toStdString();
}

}  // namespace

std::string headerSafe(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c != '\r' && c != '\n') out += c;
    }
    return trimmed(out);
}

std::vector<std::string> splitAddresses(std::string_view field) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false;
    int angle = 0;
    auto finish = [&] {
        std::string piece = headerSafe(current);
        current.clear();
        // Searching from the end finds the address brackets even when the quoted name holds a "<"
        // of its own.
        const std::size_t open = piece.rfind('<');
        const std::size_t close = piece.rfind('>');
        if (open != std::string::npos && close != std::string::npos && close > open) {
            piece = trimmed(std::string_view(piece).substr(open + 1, close - open - 1));
        }
        if (!piece.empty()) out.push_back(piece);
    };
    for (char c : field) {
        if (c == '"') quoted = !quoted;
        if (!quoted && c == '<') ++angle;
        if (!quoted && c == '>' && angle > 0) --angle;
        if (!quoted && angle == 0 && (c == ',' || c == ';')) {
            finish();
        } else {
            current += c;
        }
    }
    // The last address has no separator after it, so it is added here.
    finish();
    return out;
}

// Plain text comes back as it is, line breaks included, so callers pass it through headerSafe
// first.
std::string encodeHeaderText(std::string_view text) {
    if (isPlainAscii(text)) return std::string(text);
    // Encoded words of at most 75 characters, never splitting a UTF-8 sequence.
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // 45 bytes become 60 base64 characters, and the 12 of the frame make 72, within the limit
        // of 75. For 30 two-byte letters, byte 45 is a continuation, so the first word takes 44
        // bytes and the second 16.
        std::size_t end = std::min(text.size(), i + 45);
        while (end < text.size() && end > i &&
               (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
        // Reached when the whole window is continuation bytes, which is not valid UTF-8. Taking
        // the bytes as they are keeps the loop moving.
        if (end == i) end = std::min(text.size(), i + 45);
        const QByteArray chunk(text.data() + i, static_cast<qsizetype>(end - i));
        // The break and blank fold the header. Decoders drop the white space between neighbouring
        // encoded words, so the text joins up again.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64().toStdString() + "?=";
        i = end;
    }
    return out;
}

std::string formatMailbox(std::string_view name, std::string_view address) {
    const std::string safeAddress = headerSafe(address);
    const std::string safeName = headerSafe(name);
    if (safeName.empty()) return safeAddress;
    std::string shown;
    // An encoded name stands without quotes, since mail readers do not decode encoded words inside
    // a quoted string.
    if (!isPlainAscii(safeName)) {
        shown = encodeHeaderText(safeName);
    } else {
        shown = "\"";
        for (char c : safeName) {
            if (c == '"' || c == '\\') shown += '\\';
            shown += c;
        }
        shown += "\"";
    }
    return shown + " <" + safeAddress + ">";
}

std::vector<std::string> envelopeRecipients(const MailRequest& request) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto* list : {&request.to, &request.cc, &request.bcc}) {
        for (const MailAddressEntry& e : *list) {
            for (const std::string& a : splitAddresses(e.address)) {
                if (seen.insert(lower(a)).second) out.push_back(a);
            }
        }
    }
    return out;
}

MessageStamp stampNow(std::string_view senderAddress) {
    MessageStamp stamp;
    stamp.date = QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString();
    const std::vector<std::string> sender = splitAddresses(senderAddress);
    // Used when the sender has no address or nothing follows its "@". The ending .invalid is
    // reserved and never a real domain.
    std::string domain = "quillvane.invalid";
    if (!sender.empty()) {
        const std::size_t at = sender.front().rfind('@');
        if (at != std::string::npos && at + 1 < sender.front().size()) {
            domain = sender.front().substr(at + 1);
        }
    }
    // The random number keeps IDs apart for messages stamped within the same millisecond.
    const quint64 r = QRandomGenerator::system()->generate64();
    stamp.messageId = "<" +
                      QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36).toStdString() +
                      "." + QByteArray::number(r, 36).toStdString() + "@" + domain + ">";
    return stamp;
}

std::string quotedPrintable(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t lineLength = 0;
    auto putPiece = [&](std::string_view piece) {
        // A line stops at 75 characters so that the "=" of a soft break makes 76, the most this
        // encoding allows. Pieces go in whole, so an escape such as =C3 is never split.
        if (lineLength + piece.size() > 75) {
            out += "=\r\n";
            lineLength = 0;
        }
        out += piece;
        lineLength += piece.size();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // A blank before a line end would be lost in transit: encode it.
            if (!out.empty() && (out.back() == ' ' || out.back() == '\t')) {
                const char last = out.back();
                out.pop_back();
                // Keeps the count in step with the removed blank before three characters replace
                // it: "a \r\n" becomes "a=20\r\n".
                --lineLength;
                const char encoded[] = {'=', kHex[static_cast<unsigned char>(last) >> 4],
                                        kHex[static_cast<unsigned char>(last) & 15], 0};
                putPiece(encoded);
            }
            out += "\r\n";
            lineLength = 0;
            ++i;
            continue;
        }
        // A dot at the start of a line is encoded too, so no transport can take it for the end.
        const bool plain = (c >= 33 && c <= 126 && c != '=' && !(c == '.' && lineLength == 0)) ||
                           c == ' ' || c == '\t';
        if (plain) {
            const char one[] = {static_cast<char>(c), 0};
            putPiece(one);
        } else {
            const char encoded[] = {'=', kHex[c >> 4], kHex[c & 15], 0};
            putPiece(encoded);
        }
    }
    return out;
}

std::string base64Lines(std::string_view data) {
    const std::string all =
        QByteArray(data.data(), static_cast<qsizetype>(data.size())).toBase64().toStdString();
    std::string out;
    // 76 characters carry 57 bytes. 100 bytes encode to 136 characters, in lines of 76 and 60,
    // each ended by CRLF; empty data gives no line at all.
    for (std::size_t i = 0; i < all.size(); i += 76) {
        out += all.substr(i, 76);
        out += kCrlf;
    }
    return out;
}

// Check `result` before using `text`: when an attachment cannot be read, the text built so far is
// still in it.
BuiltMessage buildMessage(const MailRequest& request, const MessageStamp& stamp) {
    BuiltMessage built;
    std::string& out = built.text;
    header(out, "Date", stamp.date);
    header(out, "From", formatMailbox(request.senderName, request.senderAddress));
    if (request.kind == MailKind::News) {
        std::string groups;
        for (const MailAddressEntry& e : request.to) {
            for (const std::string& g : splitAddresses(e.address)) {
                if (!groups.empty()) groups += ",";
                groups += g;
            }
        }
        header(out, "Newsgroups", groups);
    } else {
        // For a blind mailing only `shownTo` reaches the header; the real To entries are used by
        // envelopeRecipients alone.
        const std::string to = request.toIsBlind
                                   ? mailboxList({MailAddressEntry{{}, request.shownTo}})
                                   : mailboxList(request.to);
        // Nobody named (mass mailing with only blind recipients): an empty group.
        header(out, "To", to.empty() ? "undisclosed-recipients:;" : to);
        const std::string cc = mailboxList(request.cc);
        if (!cc.empty()) header(out, "Cc", cc);
    }
    const std::string subject = headerSafe(request.subject);
    if (!subject.empty()) header(out, "Subject", encodeHeaderText(subject));
    const std::string organisation = headerSafe(request.organisation);
    if (!organisation.empty()) header(out, "Organization", encodeHeaderText(organisation));
    header(out, "Message-ID", stamp.messageId);
    const std::string program = headerSafe(request.programName);
    if (!program.empty()) {
        header(out, request.kind == MailKind::News ? "User-Agent" : "X-Mailer",
               encodeHeaderText(program));
    }
    header(out, "MIME-Version", "1.0");

    const std::string bodyText = request.body.value_or(std::string());
    std::string encoding;
    // Encoded before the content headers are written, because they must name the encoding chosen
    // here.
    const std::string encodedBody = bodyPart(bodyText, encoding);
    auto endWithCrlf = [](std::string& text) {
        // Looks at the end of the whole message, so a body that already ends in CRLF gets no extra
        // blank line. The boundary that may follow has to start on a new line.
        if (text.size() < 2 || text.compare(text.size() - 2, 2, kCrlf) != 0) text += kCrlf;
    };
    if (request.attachments.empty()) {
        header(out, "Content-Type", "text/plain; charset=UTF-8");
        header(out, "Content-Transfer-Encoding", encoding);
        out += kCrlf;
        out += encodedBody;
        endWithCrlf(out);
        return built;
    }
    const std::string boundary = boundaryNow();
    header(out, "Content-Type", "multipart/mixed; boundary=\"" + boundary + "\"");
    out += kCrlf;
    out += "This is a multi-part message in MIME format.\r\n";
    out += "--" + boundary + "\r\n";
    header(out, "Content-Type", "text/plain; charset=UTF-8");
    header(out, "Content-Transfer-Encoding", encoding);
    out += kCrlf;
    out += encodedBody;
    endWithCrlf(out);
    static const QMimeDatabase mimeTypes;
    for (const MailAttachmentEntry& a : request.attachments) {
        QFile file(QString::fromStdString(a.fileName));
        if (!file.open(QIODevice::ReadOnly)) {
            built.result = mail_result::kCannotReadMailFile;
            return built;
        }
        const QByteArray content = file.readAll();
        const std::string type = mimeTypes.mimeTypeForFile(QFileInfo(file)).name().toStdString();
        const std::string name = headerSafe(QFileInfo(file).fileName().toStdString());
        std::string quotedName = "\"";
        for (char c : name) {
            if (c == '"' || c == '\\') quotedName += '\\';
            quotedName += c;
        }
        quotedName += "\"";
        const std::string shownName = isPlainAscii(name) ? quotedName : encodeHeaderText(name);
        out += "--" + boundary + "\r\n";
        header(out, "Content-Type", type + "; name=" + shownName);
        header(out, "Content-Transfer-Encoding", "base64");
        header(out, "Content-Disposition", "attachment; filename=" + shownName);
        out += kCrlf;
        // The encoded lines end in CRLF, and for an empty file the blank line above does, so the
        // next boundary starts a line.
        out += base64Lines(
            std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
    }
    // The two dashes after the boundary mark the end of the last part.
    out += "--" + boundary + "--\r\n";
    return built;
}

}  // namespace qv
