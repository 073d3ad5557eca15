// Stepwise loading of the event log for the viewer.
#include "messaging/log_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qv {

// Loads a file into one byte buffer in steps and keeps its lines as offset and length pairs.
// LogFileReader::open notes the size and descriptor, each step reads one more part through
// appendRead, and cutLines records the lines that part completes. lineStart_ carries the start of
// an unfinished line from one read to the next, and stop has finish add it at the end. A view
// returned here points into the buffer, so it must not be kept across a later append.
std::string_view LogLines::line(std::size_t index) const {
    const Span& s = lines_.at(index);
    return std::string_view(bytes_).substr(s.offset, s.length);
}

void LogLines::addLine(std::uint64_t offset, std::uint64_t length) {
    // Long lines are split into pieces of at most kLogViewLineWidth bytes, never inside a
    // UTF-8 sequence.
    while (length > kLogViewLineWidth) {
        // A 600-byte ASCII line becomes pieces of 255, 255 and 90 bytes. The cut moves back while
        // the byte after it is a continuation byte, and stays at least 1 so the loop advances.
        std::uint64_t cut = kLogViewLineWidth;
        while (cut > 1 && (static_cast<unsigned char>(bytes_[offset + cut]) & 0xC0) == 0x80) --cut;
        lines_.push_back({offset, static_cast<std::uint32_t>(cut)});
        offset += cut;
        length -= cut;
    }
    lines_.push_back({offset, static_cast<std::uint32_t>(length)});
}

void LogLines::append(std::string_view bytes) {
    const std::uint64_t from = bytes_.size();
    bytes_.append(bytes);
    cutLines(from);
}

void LogLines::cutLines(std::uint64_t from) {
    const char* const data = bytes_.data();
    // Only new bytes are searched, but a line may begin earlier: "ab" followed by "c\n" gives the
    // single line "abc".
    const char* at = data + from;
    const char* const end = data + bytes_.size();
    while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
        const std::uint64_t i = static_cast<std::uint64_t>(static_cast<const char*>(found) - data);
        std::uint64_t lineEnd = i;
        // The first test keeps an empty line from looking at the byte before its start.
        if (lineEnd > lineStart_ && data[lineEnd - 1] == '\r') --lineEnd;
        addLine(lineStart_, lineEnd - lineStart_);
        lineStart_ = i + 1;
        at = data + i + 1;
    }
}

std::size_t LogLines::appendRead(int fd, std::size_t maxBytes, int& error) {
    const std::uint64_t from = bytes_.size();
    // Read straight into the buffer: no second copy of every byte.
    bytes_.resize(from + maxBytes);
    std::size_t got = 0;
    error = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(fd, bytes_.data() + from + got, maxBytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Drops the unfilled tail before cutting, or its zero bytes would count as text.
    bytes_.resize(from + got);
    cutLines(from);
    return got;
}

void LogLines::finish() {
    // A file ending in a newline gets no extra empty line, and a second call adds nothing.
    if (lineStart_ < bytes_.size()) {
        std::uint64_t end = bytes_.size();
        if (bytes_[end - 1] == '\r') --end;
        addLine(lineStart_, end - lineStart_);
        lineStart_ = bytes_.size();
    }
}

LogFileReader::~LogFileReader() {
    if (fd_ >= 0) ::close(fd_);
}

LogFileReader::OpenResult LogFileReader::open(const std::string& path) {
    BoundedFile file;
    if (!file.open(path, kLogFileBound)) {
        errorNumber_ = file.error();
        refusal_ = file.refusal();
        return refusal_.empty() ? OpenResult::Failed : OpenResult::Refused;
    }
    size_ = file.size();
    fd_ = file.release();
    if (size_ == 0) {
        stop();
        return OpenResult::Empty;
    }
    // Steps never read past size_, so this one reservation covers the whole load.
    lines_.reserve(static_cast<std::size_t>(size_));
    return OpenResult::Opened;
}

std::string LogFileReader::errorText() const {
    return std::strerror(errorNumber_);
}

bool LogFileReader::step(std::size_t maxBytes) {
    if (fd_ < 0) return false;
    const std::uint64_t want = std::min<std::uint64_t>(maxBytes, size_ - read_);
    int error = 0;
    const std::size_t got = lines_.appendRead(fd_, static_cast<std::size_t>(want), error);
    read_ += got;
    // A short read also ends the load, for instance when the file has shrunk since it was opened.
    if (got < want || read_ >= size_) {
        stop();
        return false;
    }
    return true;
}

void LogFileReader::stop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    lines_.finish();
}

int LogFileReader::percent() const {
    // An empty file counts as complete, which also avoids dividing by zero.
    if (size_ == 0) return 100;
    return static_cast<int>(std::min<std::uint64_t>(100, read_ * 100 / size_));
}

}  // namespace qv
