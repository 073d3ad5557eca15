// Transcript log of a send.
#include "messaging/mail_transcript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

namespace qv {

namespace {

// Logs a mail exchange line by line, marked ">" for sent, "<" for received and "*" for notes, with
// credentials replaced by a marker. received sets challenged_ when the server asks for a
// credential, and sent hides the next line because of it, so both must be called in the order of
// the exchange. Without an open file, write does nothing.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Only the text is raised to upper case, so the prefix must be passed in upper case.
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Accepts "\n" and "\r\n" endings; a final line end does not produce an extra empty line.
template <class F>
void eachLine(std::string_view text, F&& f) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        f(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

MailTranscript::MailTranscript(const std::string& folder, const std::string& name) {
    if (name.empty()) return;
    const std::string path = folder.empty() ? name : folder + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    file_ = ::fdopen(fd, "w");
    // A failed fdopen leaves the descriptor open, so it is closed here.
    if (!file_) ::close(fd);
}

MailTranscript::~MailTranscript() {
    if (file_) std::fclose(file_);
}

void MailTranscript::write(char direction, std::string_view line) {
    if (!file_) return;
    std::fputc(direction, file_);
    std::fputc(' ', file_);
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

void MailTranscript::sent(std::string_view lines) {
    eachLine(lines, [this](std::string_view line) {
        // Also matches the news login: "AUTHINFO USER x" is written as "AUTHINFO" and the marker.
        if (startsWithNoCase(line, "AUTH")) {
            const std::size_t blank = line.find(' ');
            std::string shown(line.substr(0, blank));
            shown += ' ';
            shown += kCredentialsRemoved;
            write('>', shown);
        } else if (challenged_) {
            write('>', kCredentialsRemoved);
        } else {
            write('>', line);
        }
        challenged_ = false;
    });
}

void MailTranscript::received(std::string_view lines) {
    eachLine(lines, [this](std::string_view line) {
        // 334 is the SMTP login challenge, 381 the NNTP request for a password. Any other line
        // clears the flag.
        challenged_ = line.substr(0, 3) == "334" || line.substr(0, 3) == "381";
        write('<', line);
    });
}

void MailTranscript::note(std::string_view text) {
    write('*', text);
}

}  // namespace qv
