// Opening files that come from outside with a bound on what is read: only a regular file of
// at most a stated size is opened, and a FIFO or device never blocks the open. Each reader
// states its own limit; the refusal names it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::uint64_t kMebibyte = 1024 * 1024;

struct FileBound {
    std::string_view kind;  // what the file is to its reader: "script file", "macro file"
    std::uint64_t maxBytes = 0;
};

class BoundedFile {
  public:
    BoundedFile() = default;
    ~BoundedFile();
    BoundedFile(BoundedFile&& other) noexcept;
    BoundedFile& operator=(BoundedFile&& other) noexcept;
    BoundedFile(const BoundedFile&) = delete;
    BoundedFile& operator=(const BoundedFile&) = delete;

    // Opens the file when it is a regular file within the bound. Otherwise false with
    // either error() (it cannot be opened: errno) or refusal() (why it is not read) set.
    bool open(const std::string& path, const FileBound& bound);
    // The whole file (at most the bound: one that grew past it since the open is refused).
    // False with error() or refusal() set; `bytes` then holds what was read before.
    bool readAll(std::string& bytes);
    void close();
    // Hands the open descriptor over to the caller, who closes it.
    int release();

    int fd() const { return fd_; }
    std::uint64_t size() const { return size_; }
    int error() const { return error_; }
    const std::string& refusal() const { return refusal_; }
    // The refusal, or the error's text: why the file was not read.
    std::string reason() const;

  private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t maxBytes_ = 0;
    std::string kind_;
    int error_ = 0;
    std::string refusal_;
};

// The same check by the path alone, for a file another reader opens (SQLite): nothing is
// opened, so no lock that reader holds on the file is touched. Empty when the file may be
// read, else the refusal or the error's text.
std::string fileBoundRefusal(const std::string& path, const FileBound& bound);

// "16 MB", "1 GB": a limit as the messages and the manual pages state it.
std::string byteLimitText(std::uint64_t bytes);

}  // namespace qv
