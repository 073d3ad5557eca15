// The bounded read of an .ics file and the capture of libical's own messages.
#include "exchange/ical/ical_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/shown_text.h"

namespace qv::ical {
namespace {

// Two guards around libical. A file goes through one descriptor from the type check to a capped
// read, then a line scan, and only text that passes the scan reaches the libical parser; the first
// step to fail puts its message in `problem` and ends the read. Apart from that, an object
// redirects the process's stderr into a temporary file from its construction until `finish`, so
// libical's messages can be returned as lines. The redirection affects whatever writes to stderr
// in the process meanwhile, not libical alone.
std::string systemError(int error, const std::string& what) {
    return what + ": " + std::strerror(error);
}

std::string upper(std::string_view text) {
    std::string out(text);
    // toupper is undefined for negative values, which bytes above 127 are where char is signed.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Whether the line starts with the marker ("BEGIN:"), letter case ignored.
bool startsWith(std::string_view line, std::string_view marker) {
    // Only the line is put in upper case, so a marker has to be given in upper case to match.
    return line.size() >= marker.size() && upper(line.substr(0, marker.size())) == marker;
}

// The file line by line before libical reads it: the first property longer than
// kMostPropertyBytes, a NUL byte or a component that does not end where it should is the
// problem ("" when there is none); lines outside any component go to `outside`.
std::string scanLines(const std::string& path, const std::string& text,
                      std::vector<std::size_t>& outside) {
    const auto at = [&path](std::size_t line) {
        return path + " line " + std::to_string(line) + ": ";
    };
    std::size_t lineNumber = 0, propertyLine = 0, propertyBytes = 0;
    std::string_view propertyStart;
    std::vector<std::pair<std::string, std::size_t>> open;  // components begun, with their line
    for (std::size_t from = 0; from < text.size();) {
        // A last line without a newline still counts, while a final newline starts no extra line.
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + from, end - from);
        from = end + 1;
        ++lineNumber;
        if (line.find('\0') != std::string_view::npos) return at(lineNumber) + "a NUL byte";
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const bool folded = !line.empty() && (line.front() == ' ' || line.front() == '\t');
        if (folded) {
            // The leading blank only marks the fold and is not counted: "SUMMARY:ab" followed by "
            // cd" makes 10 + 2 = 12 bytes.
            propertyBytes += line.size() - 1;
        } else {
            propertyLine = lineNumber;
            propertyBytes = line.size();
            propertyStart = line;
        }
        // Tested after every line, so a long run of folds stops at the line that passes the limit,
        // though the message names the line where the property began.
        if (propertyBytes > kMostPropertyBytes)
            return at(propertyLine) + "a property longer than " +
                   std::to_string(kMostPropertyBytes) + " bytes: " + quotedValue(propertyStart);
        // A continuation that reads " BEGIN:VEVENT" is part of a value and must not open a
        // component.
        if (folded || line.empty()) continue;
        if (startsWith(line, "BEGIN:")) {
            open.emplace_back(upper(line.substr(6)), lineNumber);
        } else if (startsWith(line, "END:")) {
            const std::string name = upper(line.substr(4));
            if (open.empty())
                return at(lineNumber) + quotedValue("END:" + name) + " ends no component";
            if (open.back().first != name)
                return at(lineNumber) + quotedValue("END:" + name) + " where " +
                       quotedValue("END:" + open.back().first) + " is due (begun on line " +
                       std::to_string(open.back().second) + ")";
            open.pop_back();
        } else if (open.empty()) {
            outside.push_back(lineNumber);
        }
    }
    if (!open.empty())
        return at(open.back().second) + quotedValue("BEGIN:" + open.back().first) + " has no END";
    return {};
}

}  // namespace

ReadCalendar readCalendarFile(const std::string& givenPath) {
    ReadCalendar read;
    const std::string path = escapedText(givenPath);  // as messages show it
    const char* const name = givenPath.c_str();
    // Not blocking on a FIFO while it is told apart from a file.
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        read.problem = systemError(errno, "cannot read " + path);
        return read;
    }
    struct stat status {};
    // Asked of the open descriptor rather than the path, so the file checked is the file read even
    // if the path is replaced meanwhile.
    if (fstat(fd, &status) != 0) {
        read.problem = systemError(errno, "cannot read " + path);
        close(fd);
        return read;
    }
    if (!S_ISREG(status.st_mode)) {
        read.problem = path + " is not a regular file (a folder, FIFO or device is not read)";
        close(fd);
        return read;
    }
    const auto tooLarge = [&] {
        return path + " is larger than " + std::to_string(kMostCalendarBytes) +
               " bytes, the most an iCalendar file may hold here";
    };
    if (static_cast<std::uintmax_t>(status.st_size) > kMostCalendarBytes) {
        read.problem = tooLarge();
        close(fd);
        return read;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        // The `::` is needed because the local result `read` hides the system call.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            read.problem = systemError(errno, "cannot read " + path);
            close(fd);
            return read;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        // A file that grows while it is read is held to the same limit.
        if (text.size() > kMostCalendarBytes) {
            read.problem = tooLarge();
            close(fd);
            return read;
        }
    }
    close(fd);
    if (std::string problem = scanLines(path, text, read.outsideLines); !problem.empty()) {
        read.problem = problem;
        return read;
    }
    // The parser takes a C string and would stop at a NUL; the scan has already refused one, so
    // the whole text is parsed.
    read.root = icalparser_parse_string(text.c_str());
    if (!read.root) read.problem = path + " is not iCalendar";
    return read;
}

LibraryDiagnostics::LibraryDiagnostics() {
    // Text buffered before the capture has to reach the real stderr, not the temporary file.
    std::fflush(stderr);
    FILE* file = std::tmpfile();
    if (!file) return;
    // The duplicate keeps the temporary file open after fclose, and its storage goes when the last
    // descriptor closes.
    captured_ = dup(fileno(file));
    std::fclose(file);
    saved_ = dup(STDERR_FILENO);
    // If any step fails, both descriptors are given up and set to -1, which `finish` takes as
    // nothing captured.
    if (captured_ < 0 || saved_ < 0 || dup2(captured_, STDERR_FILENO) < 0) {
        if (saved_ >= 0) close(saved_);
        if (captured_ >= 0) close(captured_);
        saved_ = captured_ = -1;
    }
}

LibraryDiagnostics::~LibraryDiagnostics() {
    finish();
}

std::vector<std::string> LibraryDiagnostics::finish() {
    std::vector<std::string> lines;
    // A second call, or the destructor after an explicit one, finds -1 here and returns no lines.
    if (saved_ < 0) return lines;
    // Flushed while stderr still points at the capture, otherwise buffered messages would come out
    // on the restored stderr.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    std::string text;
    char buffer[4096];
    // Only the start is told: a message repeated for every line of a file says no more.
    if (lseek(captured_, 0, SEEK_SET) == 0) {
        const ssize_t got = ::read(captured_, buffer, sizeof buffer);
        if (got > 0) text.assign(buffer, static_cast<std::size_t>(got));
    }
    close(captured_);
    captured_ = -1;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        // "function(), file.c:123: message" -> "message"
        if (const std::size_t source = line.find(".c:"); source != std::string::npos) {
            // The search begins after ".c:" to find the colon behind the line number; a line
            // without this pattern is kept whole.
            const std::size_t message = line.find(": ", source + 3);
            if (message != std::string::npos) line = line.substr(message + 2);
        }
        if (!line.empty()) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

}  // namespace qv::ical
