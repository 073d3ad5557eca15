/*
 * Reads a file under a size limit that is enforced twice: on the opened descriptor, and again
 * while the bytes arrive. Checking the descriptor rather than the path means the file examined is
 * the file read. A failure is kept either as an errno value or as a refusal sentence, and reason()
 * turns whichever is set into text. The object owns the descriptor until close(), release() or a
 * move gives it up.
 */
#include "core/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace qv {

BoundedFile::~BoundedFile() {
    close();
}

// The members' initial values are in place before the assignment runs, so its close() sees -1 and
// does nothing.
BoundedFile::BoundedFile(BoundedFile&& other) noexcept {
    *this = std::move(other);
}

BoundedFile& BoundedFile::operator=(BoundedFile&& other) noexcept {
    // Without this test, moving an object onto itself would close its own file.
    if (this == &other) return *this;
    close();
    // Leaves -1 in the source, so only one of the two objects closes the descriptor.
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    maxBytes_ = other.maxBytes_;
    kind_ = std::move(other.kind_);
    error_ = other.error_;
    refusal_ = std::move(other.refusal_);
    return *this;
}

namespace {

// The type is tested before the size, because st_size is a content length only for a regular file.
// A file of exactly maxBytes passes.
std::string refusalFor(const struct stat& info, const FileBound& bound) {
    const std::string kind(bound.kind);
    if (S_ISDIR(info.st_mode)) return "it is a folder, not a " + kind;
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file (a device, a pipe or a socket), so it is not read as a " +
               kind;
    if (static_cast<std::uint64_t>(info.st_size) > bound.maxBytes)
        return "it is larger than " + byteLimitText(bound.maxBytes) + ", the most a " + kind +
               " may hold";
    return {};
}

}  // namespace

std::string fileBoundRefusal(const std::string& path, const FileBound& bound) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
    return refusalFor(info, bound);
}

bool BoundedFile::open(const std::string& path, const FileBound& bound) {
    // Drops the file and the outcome of an earlier open, so one object can be used for several
    // files in turn.
    close();
    error_ = 0;
    refusal_.clear();
    size_ = 0;
    maxBytes_ = bound.maxBytes;
    kind_ = std::string(bound.kind);
    // Non-blocking, so a FIFO without a writer cannot hold the open; the flag is dropped
    // again for a regular file.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        // Saved before close(), which may change errno.
        error_ = errno;
        close();
        return false;
    }
    refusal_ = refusalFor(info, bound);
    if (!refusal_.empty()) {
        close();
        return false;
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    size_ = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool BoundedFile::readAll(std::string& bytes) {
    bytes.clear();
    if (fd_ < 0) {
        // With nothing open, an earlier failure keeps its own reason; EBADF is set only when none
        // was recorded.
        if (!error_ && refusal_.empty()) error_ = EBADF;
        return false;
    }
    bytes.reserve(static_cast<std::size_t>(size_));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        if (got == 0) return true;
        // Tested before appending, so `bytes` never exceeds the limit. With a limit of 100,000, a
        // read of 40,000 after 65,536 is refused and `bytes` keeps the 65,536.
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes_) {
            refusal_ = "it grew larger than " + byteLimitText(maxBytes_) + ", the most a " + kind_ +
                       " may hold";
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

void BoundedFile::close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second close() harmless, the destructor's included.
    fd_ = -1;
}

int BoundedFile::release() {
    return std::exchange(fd_, -1);
}

std::string BoundedFile::reason() const {
    if (!refusal_.empty()) return refusal_;
    return error_ ? std::strerror(error_) : std::string();
}

// Picks the largest unit that divides the number exactly, so nothing is rounded: 1,572,864 bytes
// is "1536 KB", not "1.5 MB".
std::string byteLimitText(std::uint64_t bytes) {
    if (bytes >= 1024 * kMebibyte && bytes % (1024 * kMebibyte) == 0)
        return std::to_string(bytes / (1024 * kMebibyte)) + " GB";
    if (bytes >= kMebibyte && bytes % kMebibyte == 0)
        return std::to_string(bytes / kMebibyte) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace qv
