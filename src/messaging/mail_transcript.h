// The transcript log of one send ("inmail.log", "inserver.log"): every protocol line sent and
// received, without any credential.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::string_view kCredentialsRemoved = "[credentials removed]";

class MailTranscript {
  public:
    // Starts the file afresh (readable by its owner only); a blank name keeps no transcript,
    // and a file that cannot be written is skipped.
    MailTranscript(const std::string& folder, const std::string& name);
    ~MailTranscript();
    MailTranscript(const MailTranscript&) = delete;
    MailTranscript& operator=(const MailTranscript&) = delete;

    // One or more lines the program sent. A login command, and the line that answers a
    // server's challenge, are written as the command word and a marker.
    void sent(std::string_view lines);
    // One or more lines the server sent.
    void received(std::string_view lines);
    // A note of the program's own (connection, TLS, errors).
    void note(std::string_view text);

  private:
    void write(char direction, std::string_view line);

    std::FILE* file_ = nullptr;
    bool challenged_ = false;  // the last line received was a challenge (334)
};

}  // namespace qv
