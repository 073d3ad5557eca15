// Reads the event log into memory in steps, so a viewer can show progress and stay usable
// while a large file loads. Lines are kept as offsets into one byte buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/bounded_file.h"

namespace qv {

// Longest line the viewer keeps; a longer line continues on the next list line.
inline constexpr std::size_t kLogViewLineWidth = 255;
// The largest log the viewer loads: 256 MB.
inline constexpr FileBound kLogFileBound{"log file", 256 * kMebibyte};

class LogLines {
  public:
    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    // The line's text without its line end.
    std::string_view line(std::size_t index) const;

    void reserve(std::size_t bytes) { bytes_.reserve(bytes); }
    // Appends bytes read from the file and cuts what completes into lines.
    void append(std::string_view bytes);
    // Reads up to maxBytes from fd straight into the buffer and cuts the lines; the bytes read
    // (fewer at the end of the file; `error` holds errno when a read failed).
    std::size_t appendRead(int fd, std::size_t maxBytes, int& error);
    // Turns a last line without a line end into a line.
    void finish();

  private:
    struct Span {
        std::uint64_t offset;
        std::uint32_t length;
    };
    void addLine(std::uint64_t offset, std::uint64_t length);
    void cutLines(std::uint64_t from);

    std::string bytes_;
    std::vector<Span> lines_;
    std::uint64_t lineStart_ = 0;  // start of the line not yet complete
};

class LogFileReader {
  public:
    enum class [[nodiscard]] OpenResult { Opened, Empty, Failed, Refused };

    LogFileReader() = default;
    ~LogFileReader();
    LogFileReader(const LogFileReader&) = delete;
    LogFileReader& operator=(const LogFileReader&) = delete;

    // Opens the file read-only; others may go on writing it. The size is taken now: lines
    // added afterwards are not read. Refused: not a regular file, or over kLogFileBound.
    OpenResult open(const std::string& path);
    int errorNumber() const { return errorNumber_; }
    const std::string& refusal() const { return refusal_; }
    std::string errorText() const;

    // Reads up to maxBytes more. Returns false once the whole file is read (or a read failed).
    bool step(std::size_t maxBytes);
    // Stops reading; what was read stays.
    void stop();
    bool done() const { return fd_ < 0; }
    // Bytes read x 100 / size, at most 100.
    int percent() const;

    LogLines& lines() { return lines_; }
    const LogLines& lines() const { return lines_; }

  private:
    int fd_ = -1;
    int errorNumber_ = 0;
    std::string refusal_;
    std::uint64_t size_ = 0;
    std::uint64_t read_ = 0;
    LogLines lines_;
};

}  // namespace qv
